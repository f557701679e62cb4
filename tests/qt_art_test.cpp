// The pictures drawn at run time say what the game does.
#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QDir>
#include <QtTest>

#include "reels/reels.h"
#include "ui/art.h"
#include "ui/svgdrawing.h"

// main calls this before the tests run, ahead of any read of the ":/art" and ":/raster" resources
// the tests use.
void tilvoInitAssets();

namespace {

// Frames are drawn and compared as a square of the symbol size.
constexpr QSize kFrame(tilvo::ui::kSymbolPx, tilvo::ui::kSymbolPx);

// A paint device that keeps the text drawn on it and draws nothing.
class TextRecorder final : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size_(size) {}
    // QPainter takes the engine from here. The engine is mutable so that this const override can
    // return it while its text list keeps growing.
    QPaintEngine* paintEngine() const override { return &engine_; }
    // Fragments are joined with single blanks, and callers simplify the result, so a phrase drawn
    // in several pieces still matches as one.
    QString text() const { return engine_.texts.join(QLatin1Char(' ')); }

protected:
    // Reports the given size, 96 dpi and a pixel ratio of 1, so fonts and layout are measured as
    // on a plain screen; every other metric is left to the base class.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            // The scaled ratio is the ratio times devicePixelRatioFScale(), as Qt expects for this
            // metric.
            case PdmDevicePixelRatioScaled: return 1 * int(QPaintDevice::devicePixelRatioFScale());
            default: return QPaintDevice::metric(metric);
        }
    }

private:
    // Accepts begin and end so that QPainter becomes active, ignores every state change and every
    // drawing call, and only appends each text item's string to texts.
    struct Engine final : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    QSize size_;
    mutable Engine engine_;
};

}  // namespace

class ArtTest : public QObject {
    Q_OBJECT
private slots:
    // Only the pay table's text is checked. It must say that lighthouses pay on played cells, must
    // never say "anywhere", and must list for two to five lighthouses the multiple that scatterpay
    // gives, e.g. "3 = Nx" with N = scatterpay(3).
    void thePayTableSaysLighthousesPayOnThePlayedCells() {
        tilvo::ui::Art art;
        TextRecorder recorder(QSize(500, 378));
        QPainter painter(&recorder);
        art.paintPaytable(painter, QSize(500, 378));
        painter.end();
        const QString said = recorder.text().simplified();
        QVERIFY2(said.contains(QStringLiteral("Lighthouses on played cells pay")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("anywhere")), qPrintable(said));
        for (int n = 2; n <= 5; ++n) {
            const QString pay = QStringLiteral("%1 = %2x").arg(n).arg(tilvo::reels::scatterpay(n));
            QVERIFY2(said.contains(pay), qPrintable(pay));
        }
    }

    // The animation frames the build drew are the pictures the game draws from their SVG at
    // the natural size, frame by frame, and every frame has one.
    void theFramesDrawnAtBuildTimeAreTheFramesOfTheirDrawings() {
        const QStringList frames = QDir(QStringLiteral(":/art/anim")).entryList({QStringLiteral("*.svg")});
        // The count fixes the set, so a frame that is added or lost fails here.
        QCOMPARE(frames.size(), 26);
        tilvo::ui::Art art;
        for (const QString& frame : frames) {
            // The id comes from the file name: "wild07.svg" gives mid(4,2) = "07", so
            // "ImageList3/7"; "lighthouse3.svg" gives mid(10,1) = "3", so "ImageList1/3"; any
            // other name maps to "ImageList3/21".
            const QString id = frame.startsWith(QLatin1String("wild"))
                                   ? QStringLiteral("ImageList3/%1").arg(frame.mid(4, 2).toInt())
                               : frame.startsWith(QLatin1String("lighthouse"))
                                   ? QStringLiteral("ImageList1/%1").arg(frame.mid(10, 1).toInt())
                                   : QStringLiteral("ImageList3/21");
            QCOMPARE(tilvo::ui::Art::fileOf(id), QStringLiteral(":/art/anim/") + frame);
            // chopped(4) drops ".svg", so the prebuilt image of "wild07.svg" is
            // ":/raster/anim/wild07.png".
            const QImage ready(QStringLiteral(":/raster/anim/") + frame.chopped(4) + QStringLiteral(".png"));
            QVERIFY2(!ready.isNull(), qPrintable(frame));
            const QImage drawn = tilvo::ui::svgImage(QStringLiteral(":/art/anim/") + frame, kFrame);
            QVERIFY2(!drawn.isNull(), qPrintable(frame));
            // Both images are put into one pixel format before the comparison, because QImage
            // equality also depends on the format; each failure names its frame.
            QVERIFY2(ready.convertToFormat(QImage::Format_ARGB32_Premultiplied) == drawn, qPrintable(frame));
            // And the game shows the ready frame.
            const QImage shown = art.picture(id, kFrame).toImage();
            QVERIFY2(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied) == drawn, qPrintable(frame));
        }
    }
};

// A QApplication must exist before any text is painted or pixmap made, and the assets are set up
// before qExec runs the slots.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tilvoInitAssets();
    ArtTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_art_test.moc"

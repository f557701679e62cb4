// The reels on Qt's offscreen platform: what a reel window draws is its picture rows as the reel
// model lists them, so the cells the player sees at rest are the cells the evaluation reads.
#include <QApplication>
#include <QtTest>

#include "app/chosendraws.h"
#include "app/machine.h"
#include "reels/reels.h"
#include "support/playerinput.h"
#include "support/qtenv.h"
#include "ui/art.h"
#include "ui/controlwidgets.h"
#include "ui/svgdrawing.h"

using tilvo::reels::Face;

namespace {

using tilvo::app::ChosenDraws;

constexpr int kRowPx = tilvo::ui::kSymbolPx;

QImage opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ReelsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDir(config_.path() + "/SlotsTilvo").removeRecursively();
        machine_ = std::make_unique<tilvo::app::QtMachine>(&draws_);
        QVERIFY(machine_->start());
        art_ = std::make_unique<tilvo::ui::Art>(machine_->window->devicePixelRatioF());
    }
    void cleanup() {
        art_.reset();
        machine_.reset();
    }

    void theSymbolPicturesAreAllDifferent() {
        // Otherwise comparing a cell with a symbol's picture would prove nothing.
        for (int a = 0; a <= static_cast<int>(Face::Anchor); ++a)
            for (int b = a + 1; b <= static_cast<int>(Face::Anchor); ++b)
                QVERIFY(symbol(static_cast<Face>(a)) != symbol(static_cast<Face>(b)));
    }

    void everyPictureRowOfEveryReelIsDrawnWhereTheStripPutsIt_data() {
        QTest::addColumn<int>("reel");
        for (int reel = 1; reel <= 5; ++reel) QTest::addRow("reel %d", reel) << reel;
    }
    void everyPictureRowOfEveryReelIsDrawnWhereTheStripPutsIt() {
        // The window shows three rows: rows k to k + 2 stand in it when the strip's top is k - 1
        // rows above it; k from 1 to 27 brings each of the 29 rows in, the extra rows above and
        // below the strip included.
        QFETCH(int, reel);
        auto& control = machine_->game.tilvo.reel[static_cast<std::size_t>(reel)];
        auto* widget = machine_->window->widgetFor(control);
        QVERIFY(widget != nullptr);
        for (int k = 1; k <= tilvo::reels::kPictureRows - 2; ++k) {
            control.pictureTop = -(k - 1) * tilvo::reels::kRowTwips;
            machine_->window->sync();
            const QImage shot = opaque(widget->grab().toImage());
            for (int i = 0; i < 3; ++i) {
                const Face face = tilvo::reels::pictureRow(reel, k + i);
                QVERIFY2(cell(shot, i) == symbol(face),
                         qPrintable(QStringLiteral("reel %1 picture row %2").arg(reel).arg(k + i)));
            }
        }
    }

    void theReelsAtRestShowTheCellsTheEvaluationReads_data() {
        QTest::addColumn<QList<int>>("stops");
        QTest::newRow("first stops") << QList<int>{1, 1, 1, 1, 1};
        QTest::newRow("last stops") << QList<int>{22, 22, 22, 22, 22};
        QTest::newRow("mixed") << QList<int>{5, 9, 13, 17, 21};
        QTest::newRow("yachts") << QList<int>{8, 1, 1, 9, 7};
        QTest::newRow("lighthouses") << QList<int>{1, 1, 1, 5, 7};
    }
    void theReelsAtRestShowTheCellsTheEvaluationReads() {
        QFETCH(QList<int>, stops);
        auto& game = machine_->game;
        auto& t = game.tilvo;
        click(t.COINSIN);
        draws_.queue.assign(stops.begin(), stops.end());
        click(t.play[1]);
        QCOMPARE(game.g.games.value(), 1);
        for (int reel = 1; reel <= 5; ++reel) {
            const auto r = static_cast<std::size_t>(reel);
            QCOMPARE(t.reel[r].pictureTop, game.f.reeltop[r].value());
            const QImage shot = opaque(machine_->window->widgetFor(t.reel[r])->grab().toImage());
            for (int row = 1; row <= 3; ++row) {
                const int c = 3 * (reel - 1) + row;
                QVERIFY2(cell(shot, row - 1) == symbol(evaluated(c)),
                         qPrintable(QStringLiteral("cell %1").arg(c)));
            }
        }
    }

private:
    // The player clicks the middle of a control of the main window.
    void click(const tilvo::Control& control) {
        auto* widget = machine_->window->widgetFor(control);
        QVERIFY(widget != nullptr);
        tilvo::test::clickOn(*widget);
    }

    // What the evaluation read in a cell, from the grid's records: the wild stands in every
    // paying symbol's record, a lighthouse in its own, any other symbol in its own alone.
    Face evaluated(int c) const {
        const auto& cells = machine_->game.f.cells;
        const auto at = static_cast<std::size_t>(c);
        if (machine_->game.f.wildcell[at] == 1) return Face::Anchor;
        int found = -1;
        for (int s = 0; s < tilvo::kSymbols; ++s) {
            if (cells[static_cast<std::size_t>(s)][at] != tilvo::Fixed4{}) {
                if (found >= 0) return Face::Anchor;
                found = s;
            }
        }
        return static_cast<Face>(found < 0 ? 0 : found);
    }

    QImage cell(const QImage& shot, int row) const {
        const qreal ratio = shot.devicePixelRatio();
        return shot.copy(QRect(0, qRound(row * kRowPx * ratio), qRound(kRowPx * ratio),
                               qRound(kRowPx * ratio)));
    }
    QImage symbol(Face face) const { return opaque(art_->reelSymbol(face).toImage()); }

    tilvo::test::IsolatedConfig config_;
    ChosenDraws draws_{12};  // a win the payout level cancels is drawn again
    std::unique_ptr<tilvo::app::QtMachine> machine_;
    std::unique_ptr<tilvo::ui::Art> art_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ReelsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "qt_reels_test.moc"

// Keeps the embedded pictures and sounds linked into every program that uses the assets.
#include <QtCore/qglobal.h>

void tilvoInitAssets() {
    Q_INIT_RESOURCE(tilvo_sounds);
    Q_INIT_RESOURCE(tilvo_art);
    Q_INIT_RESOURCE(tilvo_raster);
}

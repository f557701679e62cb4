// The floor for start-up: a Qt Widgets window shaped like the game's (a menu bar with four
// entries over a fixed 814 x 602 client area) that loads no art, sound or game state, so
// the start-up benchmark can show how much of the game's time and memory is its own.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* caption : {"&About", "&Pay Table", "&Player", "E&xit"}) {
        window.menuBar()->addAction(QString::fromLatin1(caption));
    }
    auto* client = new QWidget(&window);
    client->setFixedSize(814, 602);
    window.setCentralWidget(client);
    window.move(0, 0);
    window.show();
    return QApplication::exec();
}

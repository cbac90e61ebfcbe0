// page_host: not a benchmark itself. A bare Qt WebEngine window, the
// editor's engine, that the page benchmarks under web/ drive over the
// DevTools protocol (web/canvas/bench/qtpage.mjs): they load a page of the
// resource folder in it and time it as they do in Debian's chromium.
// Usage: bench_page_host PORT [WIDTH HEIGHT]; it listens on 127.0.0.1:PORT
// and shows about:blank until told where to go. It ends when its window
// closes or stdin does.
#include <QApplication>
#include <QSocketNotifier>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    // Read by Qt WebEngine as it starts: before the application exists.
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", QByteArray("127.0.0.1:") + QByteArray(argv[1]));
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(argc >= 4 ? atoi(argv[2]) : 1200, argc >= 4 ? atoi(argv[3]) : 900);
    view.setUrl(QUrl(QStringLiteral("about:blank")));
    view.show();
    // The driver's end closes stdin: the host goes with it.
    QSocketNotifier stdinClosed(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, &app, [&]() {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

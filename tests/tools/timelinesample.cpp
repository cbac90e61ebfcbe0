// Writes the timeline's sample project (groups, a jump key) for
// scripts/screenshot.sh:  timelinesample OUT.murel
#include "../timeline/timelineproject.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: timelinesample OUT.murel\n");
        return 2;
    }
    return TimelineFixture::writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

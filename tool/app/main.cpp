#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "FrmMain.h"

namespace {

// Qt aborts with a terse message when no display is reachable; say it plainly instead.
bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "QelCfg needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set.\n"
                     "Run it from a desktop session, or under Xvfb (xvfb-run).\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QelCfg"));
    FrmMain w;
    w.show();
    return app.exec();
}

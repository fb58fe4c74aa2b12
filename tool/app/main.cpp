#include "AccessProjectConverter.h"
#include "FileSizeLimit.h"
#include "FrmMain.h"
#include "FrmPasswd.h"
#include "LegacyDbImport.h"
#include "ModelDrivers.h"
#include "Prompter.h"
#include "QtPrompter.h"
#include "ToolWindows.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace
{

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
    // A save that meets the file-size limit fails with a message instead of ending the program.
    FileSizeLimit::IgnoreSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QelCfg"));
    prompter::setApplicationTitle(QStringLiteral("QelCfg"));
    // Qt's own dialogs and menus in Chinese, as the rest of the program.
    prompter::InstallChineseTranslation();
    // The program ends when the login is cancelled or the main window unloads, not when a dialog hands
    // over to the next window.
    QApplication::setQuitOnLastWindowClosed(false);
    ModelDrivers::RegisterAll();
    ToolWindows::InstallDataOperator();
    LegacyDbImport::Install();
    // Access project files of the earlier program become SQLite projects on restore and at start-up.
    AccessProjectConverter::Install();
    ToolWindows::InstallDeviceWindows();

    FrmPasswd::onLoggedIn = [] {
        auto* main = new FrmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->Form_Load();
    };
    // A second instance: the login closes at once and the program ends without a message.
    if (!FrmPasswd::ShowLogin())
        return 0;
    return app.exec();
}

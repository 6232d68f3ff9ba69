/*
 * Registers the error report and notification templates, then assigns the callbacks through which
 * the controller layer opens, prepares, hides and queries the pause menu. The callbacks look the
 * menu up when they are called, so hiding or querying while there is none does nothing or answers
 * false.
 */
#include "menus/menus_setup.h"

#include "core/scr_controller.h"
#include "foundation/later_layers.h"
#include "menus/error_report.h"
#include "menus/notification_bar.h"
#include "menus/pause_menu.h"
#include "menus/take_screenshot.h"

namespace zt {

void installMenus() {
    registerErrorReportTemplate();
    registerNotificationTemplate();
    scrController::showPauseMenu = [](bool goToSettings) {
        PauseMenu::Ensure();
        // Show is called directly, with the first button focused, when there is no screenshot
        // object to go through.
        if (TakeScreenshot* t = TakeScreenshot::Ensure())
            t->ShowPauseMenu(goToSettings);
        else if (PauseMenu* m = PauseMenu::instance())
            m->Show(0);
    };
    scrController::setUpPauseMenu = [] {
        PauseMenu::Ensure();
        TakeScreenshot::Ensure();
    };
    scrController::showOutputNotification = [] {
        if (Notification* n = Notification::instance()) n->Show();
    };
    scrController::hidePauseMenu = [] {
        if (PauseMenu* m = PauseMenu::instance()) m->Hide();
    };
    ControllerLink::pauseMenuShown = [] {
        PauseMenu* m = PauseMenu::instance();
        return m && m->shown();
    };
}

}  // namespace zt

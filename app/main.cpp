// lumivex: the program. The backend that shows it is chosen here; until the desktop one exists
// this is the headless backend.
#include "app/viewer_app.h"

int main() {
    TViewerApp application;
    return application.Run(SW_SHOWNORMAL);
}

/*
 * Switches the panel's object; Show follows DownloadCompleted, while Hide is unconditional.
 */
#include "ui/CrossPromo.h"

namespace Plushko {

void CrossPromo::Show() {
    GetGameObject()->SetActive(DownloadCompleted());
}

void CrossPromo::Hide() {
    GetGameObject()->SetActive(false);
}

} // namespace Plushko

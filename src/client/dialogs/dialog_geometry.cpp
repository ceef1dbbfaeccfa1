/*
 * Halves the spare width and raises results below 3 to 3: widths 800 and 301 give 249, widths 300
 * and 400 give 3.
 */
#include "client/dialogs/dialog_geometry.h"

namespace torvinel::client {

int centredDialogX(int mainWidth, int dialogWidth) {
    const int x = static_cast<int>((mainWidth - dialogWidth) * 0.5);
    return x < 3 ? 3 : x;
}

}  // namespace torvinel::client

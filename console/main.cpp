#include "console/app.h"

wxIMPLEMENT_APP(App);

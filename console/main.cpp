/*
 * The toolkit's macro makes App the application and runs it.
 */
#include "console/app/app.h"

wxIMPLEMENT_APP(App);

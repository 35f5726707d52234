#pragma once
// The dialogs' translation hook lives with the platform, so that the views translate
// their menus through it too.
#include "platform/DialogTranslation.h"

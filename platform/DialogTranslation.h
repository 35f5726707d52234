#pragma once
// Dialogs translate their texts at initialisation from the current language file,
// from the section named after the dialog id; a pop-up menu translates its items (by
// their command ids) from the section named after its menu resource. The language
// module installs the translator; until it does (and in tests) dialogs keep their
// built-in texts.
#include <functional>

class QWidget;

using DialogTranslator = std::function<void(QWidget* dialog, int sectionId)>;

void SetDialogTranslator(DialogTranslator translator);
void TranslateDialog(QWidget* dialog, int sectionId);

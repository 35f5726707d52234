/*
 * Holds one replaceable callback for the whole program and passes dialogs to it.
 */
#include "platform/DialogTranslation.h"

#include <utility>

namespace {
DialogTranslator& Translator() {
    static DialogTranslator translator;
    return translator;
}
}  // namespace

void SetDialogTranslator(DialogTranslator translator) { Translator() = std::move(translator); }

void TranslateDialog(QWidget* dialog, int sectionId) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (dialog && Translator()) Translator()(dialog, sectionId);
}

#pragma once
// The views' modal dialogs as real dialogs: the application installs one at start-up
// (SetViewPrompts), tests of the views install scripted answers instead.
#include "views/ViewPrompts.h"

class QWidget;

class QtViewPrompts : public ViewPrompts {
public:
    explicit QtViewPrompts(QWidget* owner = nullptr) : m_pOwner(owner) {}
    int AskDefect(DefectChoice& choice) override;

private:
    QWidget* m_pOwner;
};

#pragma once
// The commission dialog of the database upload (template 154, "工程信息输入"): the
// commission number, two testers, two device numbers, the conclusion and the user type
// (LAN or public network). OK refuses an empty commission number; the user type chosen
// last is the next dialog's for the rest of the run. The dialog is not translated.
#include "export/DatabaseUpload.h"
#include "res/resource.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

class CLinkCodeInput : public QDialog {
    Q_OBJECT
public:
    explicit CLinkCodeInput(QWidget* parent = nullptr);
    // Reads the controls; stays open after "字符串不能为空！" when the number is empty.
    void OnOK();
    LinkCodeValues Values() const { return m_Values; }
    QLineEdit* Edit(int id) const;
    QRadioButton* Radio(int id) const;

    // The user type kept for the run (initially 0).
    static int RememberedUserType();
    static void ResetRememberedUserType();

private:
    LinkCodeValues m_Values;
};

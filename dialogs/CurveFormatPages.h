#pragma once
// Colour, line style and line width of the twelve drawn elements (CurveFormatTable):
// CCurveParaPage is the page of the options sheet (applied by the sheet's OK),
// CSetCurFormat the same form as a dialog with a defaults button. A dashed row offers
// the single width 1; a change of style resets the row's width to 1.
#include "dialogs/DialogExt.h"
#include "model/StartupTables.h"

#include <array>

class CColorPicker;
class CColorPickerCB;
class QComboBox;

class CCurveFormatForm : public CDialogExt {
    Q_OBJECT
public:
    static constexpr int kRows = kCurveFormatCount;
    // The control ids of a row: colour button, style list, width list.
    struct RowIds {
        int colour, style, width;
    };
    static const std::array<RowIds, kRows>& Ids();

    std::array<CColorPickerCB*, kRows> m_WidthLists{};
    std::array<CColorPicker*, kRows> m_ColourButtons{};
    std::array<int, kRows> m_Styles{};   // 0 solid, 1 dashed
    std::array<int, kRows> m_Widths{};   // width - 1

    // The width list of row i filled again for its style (one item when dashed, five when
    // solid), its first item selected.
    void RefillWidthList(int row);
    // The form's values into CurveFormatTable.
    void ApplyToCurveFormats();

protected:
    CCurveFormatForm(int templateId, const CString& caption, QWidget* parent);
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    // The form's values from CurveFormatTable.
    void TakeCurveFormats();
    std::array<QComboBox*, kRows> m_StyleLists{};
};

class CCurveParaPage : public CCurveFormatForm {
    Q_OBJECT
public:
    explicit CCurveParaPage(QWidget* parent = nullptr);
};

class CSetCurFormat : public CCurveFormatForm {
    Q_OBJECT
public:
    explicit CSetCurFormat(QWidget* parent = nullptr);
    // Button 1141 "默认": row 0 blue dashed, the others black solid, every width 1.
    void OnDefaults();

protected:
    void OnOK() override;
};

#pragma once
// The state a command's update rule gives its menu item and toolbar button: enabled,
// and a check or radio mark. Rules run when a menu opens and after every command.
struct CCmdUI {
    int m_nID = 0;
    bool m_bEnabled = true;
    int m_nCheck = 0;          // 0 no mark, 1 marked
    bool m_bRadio = false;     // the mark is a radio mark
    bool m_bMarkSet = false;   // the rule decided a mark

    explicit CCmdUI(int id = 0) : m_nID(id) {}
    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(int check = 1) { m_nCheck = check ? 1 : 0; m_bRadio = false; m_bMarkSet = true; }
    void SetRadio(bool on = true) { m_nCheck = on ? 1 : 0; m_bRadio = true; m_bMarkSet = true; }
};

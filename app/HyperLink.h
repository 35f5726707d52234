#pragma once
// A static text that acts as a web link: link colour, hover colour, hand cursor and a
// tooltip with the address. A click opens the address with the desktop's handler;
// only http and https addresses are opened, and never through a shell.
#include "platform/WinTypes.h"

#include <QLabel>
#include <functional>

class QUrl;

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    explicit CHyperLink(QWidget* parent = nullptr);

    // The address can be set before the link is attached; an empty address takes the
    // control's text, an empty text shows the address.
    void SetURL(const CString& url);
    CString GetURL() const { return m_strURL; }
    void Attach();

    // Opens the address (a click does the same); false when it is not http or https.
    bool OpenLink();
    bool IsVisited() const { return m_bVisited; }
    bool IsHovering() const { return m_bHovering; }
    // Whether an address may be opened.
    static bool IsWebAddress(const CString& url);

    // Tests replace the desktop's handler.
    using Opener = std::function<bool(const QUrl&)>;
    static void SetOpener(Opener opener);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateColour();

    COLORREF m_crLinkColour = 0xFF0000;      // RGB(0, 0, 255)
    COLORREF m_crVisitedColour = 0xFF0000;   // RGB(0, 0, 255)
    COLORREF m_crHoverColour = 0x2265F2;     // RGB(242, 101, 34)
    CString m_strURL;
    bool m_bHovering = false;
    bool m_bVisited = false;
    bool m_bUnderline = true;
};

#pragma once
// A document template of the single-document program: the view class of its bottom
// pane and, once the main frame has built the template's splitter, its two panes.
// Template 128 holds the main set (average view over the record list view), template
// 129 the analysis set (single-record wave view over the analysis view).
#include <QMetaObject>

class CBaseView;

struct CSDIDocTemplate {
    int m_nIDResource = 0;
    const QMetaObject* m_pViewClass = nullptr;   // the bottom pane's class
    const QMetaObject* m_pTopClass = nullptr;    // the top pane's class
    CBaseView* m_pBottomPane = nullptr;
    CBaseView* m_pTopPane = nullptr;
};

#pragma once
// The main view set as the frame builds it: the average pane above the record list in a
// fixed splitter, both showing one document, the list's first record current. Shared by
// the view tests and the drawing benchmark.
#include "model/ZYN_KAPDoc.h"
#include "views/AverageView.h"
#include "views/FixedSplitterWnd.h"
#include "views/ZYN_KAPView.h"

#include <array>

struct MainViewPanes {
    CFixedSplitterWnd splitter;  // owns the panes
    CAverageView* average = nullptr;
    CZYN_KAPView* list = nullptr;

    // Makes both panes on doc and shows the splitter at width x height (a quarter of the
    // height to the average pane); the window may not be exposed yet.
    void Show(CZYN_KAPDoc& doc, int width, int height) {
        average = new CAverageView;
        list = new CZYN_KAPView;
        splitter.SetPane(0, average);
        splitter.SetPane(1, list);
        for (CBaseView* v : Views()) {
            v->SetDocument(&doc);
            v->OnInitialUpdate();
        }
        list->SetCurrentIndex(0);
        splitter.resize(width, height);
        splitter.show();
    }
    std::array<CBaseView*, 2> Views() const { return {average, list}; }
};

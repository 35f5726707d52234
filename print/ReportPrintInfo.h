#pragma once
// The print loop's information about a job: the page range the builder sets, the range
// the user chose, and the page being printed (pages count from 1).
struct ReportPrintInfo {
    int minPage = 1;
    int maxPage = 0xFFFF;
    int fromPage = 1;
    int toPage = 0xFFFF;
    int currentPage = 1;
    bool preview = false;
    // The highest page the job prints: the chosen range within the builder's.
    int LastPage() const { return toPage < maxPage ? toPage : maxPage; }
    int FirstPage() const { return fromPage > minPage ? fromPage : minPage; }
};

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
    // The builder's maximum until it sets its page range.
    static constexpr int kUnknownMaxPage = 0xFFFF;
    // The highest page the job prints: the chosen range within the builder's. A builder
    // that sets no range (the count-information report has no pages of its own) gets its
    // first page only, as the framework's print loop ends such a job after one page.
    int LastPage() const {
        if (maxPage == kUnknownMaxPage) return FirstPage();
        return toPage < maxPage ? toPage : maxPage;
    }
    int FirstPage() const { return fromPage > minPage ? fromPage : minPage; }
    // The report's highest page, whatever range of it is printed: the builder's maximum,
    // or the last page printed when the builder sets no range.
    int HighestPage() const { return maxPage == kUnknownMaxPage ? LastPage() : maxPage; }
};

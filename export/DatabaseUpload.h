#pragma once
// The upload of a project's results to the commission database: one row of commission
// information into ZDC_M and one row per checked pile (with the picture of its project
// report block) into ZDC_S, over Qt SQL's ODBC driver. Statements are constant and every
// value is bound. The whole upload is one transaction: a failure anywhere (the server,
// a value, a file that cannot be read) rolls it back, so no row of it stays and a retry
// with the same commission number is not refused as a duplicate.
#include "platform/WinTypes.h"

#include <QDateTime>
#include <functional>
#include <vector>

class CPileData;
class PileBlockPainter;

// What the commission dialog gives.
struct LinkCodeValues {
    CString WTDBH;    // commission number
    CString SYR1;     // first tester
    CString SYR2;     // second tester
    CString SBMCBH1;  // device number 1
    CString SBMCBH2;  // device number 2
    CString JLYJY;    // conclusion and suggestions
    int UserType = 0; // 0 LAN user, 1 public-network user
};

// One checked row of the report page's file list.
struct UploadPile {
    int XH = 0;    // the row's position in the list, from 1 over all rows
    CString Path;  // its data file
};

struct DatabaseUploadRoad {
    // The commission dialog, filled afresh each time: false on Cancel.
    std::function<bool(LinkCodeValues&)> AskValues;
    // The connection string for the chosen user type; empty when none can be made.
    std::function<CString(int userType)> ConnectionString;
    std::vector<UploadPile> Piles;
    PileBlockPainter* Painter = nullptr;
};

// The ZDC_S values of a pile, from its data file and current record; false when it has
// no current record (the pile is skipped).
struct PileUploadRow {
    CString ZBH;
    float SCZJ = 0.0f;
    double SYRQ = 0.0;
    float Defect0 = 0.0f, Defect1 = 0.0f;
    int PileCA = 0;
    CString IntegrityClass, IntegrityInf;
    float PileLen = 0.0f;
};
bool PileUploadValues(const CPileData& pile, PileUploadRow& row);

// A date as an automation date number: days since 30 December 1899, the time of day as
// the fraction; 0 for no date.
double AutomationDate(const QDateTime& when);

// 1 after a complete upload, -1 when the dialog was cancelled or the upload failed (the
// message says why; nothing of the failed upload stays in the database). A commission
// number already in ZDC_M is said and the dialog asked again.
int UploadToDatabase(const DatabaseUploadRoad& road);

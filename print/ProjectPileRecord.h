#pragma once
// The report copy of one pile in a project report: the values its block shows, taken from
// the pile's data file and the document's project, and the pile's current record.
#include "platform/WinTypes.h"

#include <QDateTime>
#include <memory>

class CPileWave;

struct ProjectPileRecord {
    ProjectPileRecord();
    ~ProjectPileRecord();
    ProjectPileRecord(const ProjectPileRecord&) = delete;
    ProjectPileRecord& operator=(const ProjectPileRecord&) = delete;

    CString path;              // the data file
    CString projectName;       // the document's project
    CString pileNumber;
    float diameter = 0.0f;     // mm
    float length = 0.0f;       // pile length L (m)
    float effectiveLength = 0.0f;
    int gradeIndex = 0;        // into ConcreteGradeNames
    int waveSpeed = 0;         // C (m/s)
    float sensorVelocity = 0.0f;
    int gain = 1;
    int lowPass = 0;           // Hz, the record's
    int highPass = 0;          // Hz, the record's
    CString pileClass;
    QDateTime testDate;
    CString instrumentModel;
    float height1 = 0.0f, height2 = 0.0f, heightDifference = 0.0f;
    CString remark;
    CString fileProjectName;
    CString testingCompany;
    CString testAddress;
    CString secondText;        // the text after the test date (the construction company first)
    QDateTime buildDate;
    // The pile's current record, prepared for drawing; a report's records hold it from
    // their collection (within a bound of memory) or their reading again from path until
    // their block is drawn.
    std::unique_ptr<CPileWave> record;
    CString conclusion;
    int firstSample = 0, sampleCount = 0;
    int shape = 0;             // 0 round, 1 square, other
    float secondDimension = 0.0f;
    float baseSecondDimension = 0.0f;
    int curveMode = 2;         // the file's own: 0 V1, 1 V2, 2 V1+V2
};

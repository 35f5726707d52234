/*
 * Brings the document's curve mode and the records' time zoom back to the values held in the pile
 * data.
 */
#include "app/ModelDocument.h"

void CModelDocument::ReapplyCurveModeFromPileData() {
    m_Doc.m_CurveMode = m_Doc.m_PileData.m_CurveMode;
    m_Doc.m_PileData.SetCurveMode(m_Doc.m_CurveMode);
}

void CModelDocument::ResetRecordsTimeZoom() {
    for (auto& record : m_Doc.m_PileData.m_Records)
        if (record) record->SetTimeZoom(m_Doc.m_PileData.m_TimeZoom);
}

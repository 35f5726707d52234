#pragma once
// The interface-language flag that every component tests to choose its texts
// (the application's m_bEnglishUI: 1 English, 0 Chinese).
namespace UiLanguage {
bool IsEnglish();
void SetEnglish(bool english);
}  // namespace UiLanguage

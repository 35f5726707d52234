#pragma once
// Element helpers through which the settings file is read and written with tinyxml2.
// Every value is the text of an element (no attributes); names and texts pass through
// UTF-8 and are converted whole, so a long text (a deep folder path in Chinese) is kept
// entire. Numbers are formatted and parsed in the C locale. None of them raises: a
// missing element or text gives the default and the result 0.
#include "platform/WinTypes.h"

#include <cstdint>
#include <tinyxml2.h>

// Appends to parent a new element `name` whose only child is a text node holding text.
// 0 (and nothing added) when the name is empty or the document or parent is missing.
int XmlAddTextChild(tinyxml2::XMLDocument* doc, const CString& name, tinyxml2::XMLElement* parent,
                    const CString& text);
// The value formatted "%d".
int XmlAddIntChild(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* parent, const CString& name,
                   const std::int32_t* value);
// "True" for a non-zero byte, "False" for zero.
int XmlAddBoolChild(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* parent, const CString& name,
                    const std::uint8_t* value);
// The value formatted "%.6f".
int WriteFloatElement(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* parent, const CString& name,
                      const float* value);

// The first child element of parent called name; nullptr when the name is empty or the
// parent is missing.
tinyxml2::XMLElement* XmlFindChild(const CString& name, const tinyxml2::XMLElement* parent);
// The same readings of an element already found (null: a missing element), for a reader
// that looks at every child once instead of searching for each by name.
int XmlElementText(const tinyxml2::XMLElement* element, CString& out, const CString& def = CString());
int XmlElementInt(std::int32_t* value, const tinyxml2::XMLElement* element);
int XmlElementBool(std::uint8_t* value, const tinyxml2::XMLElement* element);
// 1 with the child's text when the child exists and has text; else out = def and 0.
int XmlGetChildText(const CString& name, const tinyxml2::XMLElement* parent, CString& out,
                    const CString& def = CString());
// CStringToInt of the child's text and 1; else *value = 0 and 0.
int XmlGetChildInt(std::int32_t* value, const tinyxml2::XMLElement* parent, const CString& name);
// Exactly "True" gives 1, exactly "False" 0 (case-sensitive), both with result 1;
// any other text, or no element, gives 0 with result 0.
int XmlGetChildBool(std::uint8_t* value, const tinyxml2::XMLElement* parent, const CString& name);
// CStringToFloat of the child's text and 1; else *value = def and 0.
int ReadFloatElement(float* value, const tinyxml2::XMLElement* parent, const CString& name, float def);

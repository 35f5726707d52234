/*
 * Moves single values between CString-based program data and tinyxml2 elements. The typed writers
 * turn their value into text and hand it to XmlAddTextChild, which alone builds nodes. Reading
 * runs the other way: the by-name getters find the child through XmlFindChild, and XmlElementText
 * fetches its text for the typed parsers. A missing child travels down that chain as a null
 * element, so the default is chosen in one place.
 */
#include "model/XmlHelpers.h"

#include "model/StringHelpers.h"
#include "platform/CLocale.h"
#include "platform/CodePage.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

int XmlAddTextChild(XMLDocument* doc, const CString& name, XMLElement* parent, const CString& text) {
    if (name.isEmpty() || !parent || !doc) return 0;
    const QByteArray nameUtf8 = CodePage::ToUtf8(name);
    const QByteArray textUtf8 = CodePage::ToUtf8(text);
    XMLElement* child = doc->NewElement(nameUtf8.constData());
    // The document creates both nodes, and its tinyxml2 memory holds them, so nothing here deletes
    // them and they must not outlive doc.
    child->InsertEndChild(doc->NewText(textUtf8.constData()));
    parent->InsertEndChild(child);
    return 1;
}

int XmlAddIntChild(XMLDocument* doc, XMLElement* parent, const CString& name, const std::int32_t* value) {
    // A null value is written as 0, so the element exists either way.
    return XmlAddTextChild(doc, name, parent, CLocale::FormatText("%d", value ? int(*value) : 0));
}

int XmlAddBoolChild(XMLDocument* doc, XMLElement* parent, const CString& name, const std::uint8_t* value) {
    return XmlAddTextChild(doc, name, parent, (value && *value) ? CString("True") : CString("False"));
}

int WriteFloatElement(XMLDocument* doc, XMLElement* parent, const CString& name, const float* value) {
    return XmlAddTextChild(doc, name, parent, CLocale::FormatText("%.6f", value ? double(*value) : 0.0));
}

XMLElement* XmlFindChild(const CString& name, const XMLElement* parent) {
    if (name.isEmpty() || !parent) return nullptr;
    const QByteArray nameUtf8 = CodePage::ToUtf8(name);
    // The const overload of FirstChildElement is used, so the cast gives callers back an element
    // they may edit.
    return const_cast<XMLElement*>(parent->FirstChildElement(nameUtf8.constData()));
}

int XmlElementText(const XMLElement* element, CString& out, const CString& def) {
    // GetText is also null for an element without leading text, which therefore reads like a
    // missing one.
    const char* text = element ? element->GetText() : nullptr;
    if (!text) {
        out = def;
        return 0;
    }
    Utf8ToCString(text, out);
    return 1;
}

int XmlElementInt(std::int32_t* value, const XMLElement* element) {
    CString text;
    std::int32_t v = 0;
    const int found = XmlElementText(element, text);
    // The result tells that text was present, not that it was a number.
    if (found) CStringToInt(text, &v);
    if (value) *value = v;
    return found;
}

int XmlElementBool(std::uint8_t* value, const XMLElement* element) {
    CString text;
    int result = 0;
    std::uint8_t v = 0;
    if (XmlElementText(element, text)) {
        if (text == QLatin1String("True")) {
            v = 1;
            // Here result means recognised: "False" gives value 0 with result 1, while "true"
            // gives 0 with result 0.
            result = 1;
        } else if (text == QLatin1String("False")) {
            result = 1;
        }
    }
    if (value) *value = v;
    return result;
}

int XmlGetChildText(const CString& name, const XMLElement* parent, CString& out, const CString& def) {
    return XmlElementText(XmlFindChild(name, parent), out, def);
}

int XmlGetChildInt(std::int32_t* value, const XMLElement* parent, const CString& name) {
    return XmlElementInt(value, XmlFindChild(name, parent));
}

int XmlGetChildBool(std::uint8_t* value, const XMLElement* parent, const CString& name) {
    return XmlElementBool(value, XmlFindChild(name, parent));
}

int ReadFloatElement(float* value, const XMLElement* parent, const CString& name, float def) {
    CString text;
    float v = def;
    const int found = XmlGetChildText(name, parent, text);
    if (found) CStringToFloat(text, &v);
    if (value) *value = v;
    return found;
}

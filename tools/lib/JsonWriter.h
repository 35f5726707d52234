/*
 * Builds indented JSON by appending straight to one byte array, with no document tree in between.
 * Values and opening brackets alike go through prefix(), which puts the comma, line break, indent
 * and key in front of them. A stack with one flag per open level tells it whether a comma is due,
 * and close() pops that stack, so the caller must pair each begin with its own end.
 */
#pragma once
// The tools' small JSON writer: objects and arrays with commas placed by nesting level,
// numbers in the C locale, floats with nine significant digits (every float32 comes back
// exactly), NaN and infinity as null.
#include "platform/CLocale.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <vector>

class Json {
public:
    QByteArray text;

    void beginObject(const char* key = nullptr) { open(key, '{'); }
    void endObject() { close('}'); }
    void beginArray(const char* key = nullptr) { open(key, '['); }
    void endArray() { close(']'); }

    void value(const char* key, int v) { item(key, QByteArray::fromStdString(CLocale::Format("%d", v))); }
    void value(const char* key, float v) { item(key, Number(v)); }
    void value(const char* key, const QString& v) { item(key, Quote(v)); }
    template <typename T> void values(const char* key, const T& array) {
        beginArray(key);
        for (const auto& v : array) value(nullptr, v);
        endArray();
    }
    void floats(const char* key, const std::vector<float>& v) {
        beginArray(key);
        for (float f : v) value(nullptr, f);
        endArray();
    }

    // JSON has no token for NaN or infinity, so these become null. As an example, 0.1f is written
    // as 0.100000001.
    static QByteArray Number(float v) {
        if (!std::isfinite(v)) return "null";
        return QByteArray::fromStdString(CLocale::Format("%.9g", double(v)));
    }
    static QByteArray Quote(const QString& s) {
        QByteArray out = "\"";
        for (const char c : s.toUtf8()) {
            // Bytes of a multi-byte UTF-8 character are negative where char is signed; without the
            // cast they would pass the test for control characters below.
            const unsigned char u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (u < 0x20) {
                out += QByteArray::fromStdString(CLocale::Format("\\u%04x", unsigned(u)));
            } else {
                out += c;
            }
        }
        out += '"';
        return out;
    }

private:
    std::vector<bool> m_first;  // per open level: nothing written yet

    void prefix(const char* key) {
        // At the root nothing is placed in front. Inside an array, the values 1 and 2 find the
        // flag true and then false, so only the second gets a comma.
        if (!m_first.empty()) {
            if (!m_first.back()) text += ',';
            m_first.back() = false;
            text += '\n';
            text += QByteArray(qsizetype(m_first.size()) * 2, ' ');
        }
        if (key) {
            text += Quote(QString::fromLatin1(key));
            text += ": ";
        }
    }
    void item(const char* key, const QByteArray& v) {
        prefix(key);
        text += v;
    }
    void open(const char* key, char bracket) {
        prefix(key);
        text += bracket;
        m_first.push_back(true);
    }
    void close(char bracket) {
        // The flag is read before the pop. An empty container closes on its own line as [] or {},
        // otherwise the bracket lines up with the line that opened it.
        const bool empty = m_first.back();
        m_first.pop_back();
        if (!empty) {
            text += '\n';
            text += QByteArray(qsizetype(m_first.size()) * 2, ' ');
        }
        text += bracket;
    }
};


#pragma once
// A test of the word-processor reports: the program's templates written into a temporary
// folder that is the report host's template folder, its "work" subfolder the host's
// folder of the documents and pictures written.
#include "tools/lib/ReportTemplates.h"

#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <gtest/gtest.h>

class WordReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(ReportTemplates::WriteAll(m_dir.path(), &error)) << error.toStdString();
        m_host.m_templateFolder = m_dir.path() + "/";
        m_host.m_workFolder = m_dir.path() + "/work/";
    }
    TempDir m_dir;
    TestReportHost m_host;
};

#pragma once
// db-upload --connection STRING --wtdbh ID [--tester1 T] [--tester2 T] [--device1 D]
//           [--device2 D] [--conclusion C] [--user-type 0|1] FILE...
// uploads the files as the database dialog does with every file checked (XH from 1 in
// the given order): the ZDC_M row and one ZDC_S row per file with a current record, with
// the picture of its project report block. The password comes from the environment
// variable ZYN_DB_PASSWORD only; a connection string holding one is refused.
#include <QByteArray>
#include <QStringList>

namespace DbUpload {
// Returns the exit status: 0 uploaded, 1 the upload failed (the message in err), 2 wrong
// arguments.
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace DbUpload

/*
 * Gives the program's and the updater's tests one shared data table of target names and the
 * canonical form expected for each.
 */
#pragma once

// The one table of target names for the program's and the updater's tests: each name with the canonical name the
// program makes of it, or a null string when it is refused. The updater takes only names that are already
// canonical (the program writes no other kind into its list).

#include <QString>
#include <QTest>

// Must run inside a QTest data function; each row pairs a raw name with its expected canonical
// name.
inline void AddUpdateTargetNameRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("canonical");
    // A null QString, which the rows use to mean refused; it is not the same as an empty name.
    const QString refused;
    QTest::newRow("plain") << "leia.txt"
                           << "leia.txt";
    QTest::newRow("in a folder") << "dados/extra.txt"
                                 << "dados/extra.txt";
    QTest::newRow("backslashes") << "dados\\extra.txt"
                                 << "dados/extra.txt";
    // Leading and inner "." parts are dropped and "//" collapses to one separator.
    QTest::newRow("dot parts and doubled separators") << "./dados//./extra.txt"
                                                      << "dados/extra.txt";
    QTest::newRow("blank inside") << "leia me.txt"
                                  << "leia me.txt";
    QTest::newRow("accented") << "instruções.txt"
                              << "instruções.txt";
    // With "./" removed the name is " qvo.dll"; the leading blank gets it refused, not trimmed
    // into the data file's name.
    QTest::newRow("blank after ./ before the data file") << "./ qvo.dll" << refused;
    QTest::newRow("leading blank") << " leia.txt" << refused;
    QTest::newRow("trailing blank") << "leia.txt " << refused;
    QTest::newRow("blank at a folder's end") << "dados /extra.txt" << refused;
    QTest::newRow("trailing dot") << "qvo.dll." << refused;
    QTest::newRow("carriage return") << "leia\r.txt" << refused;
    QTest::newRow("tab") << "leia\t.txt" << refused;
    QTest::newRow("escape") << QStringLiteral("leia\x1b.txt") << refused;
    QTest::newRow("C1 control") << QStringLiteral("leia\u0085.txt") << refused;
    QTest::newRow("parent folder") << "../fora.txt" << refused;
    QTest::newRow("parent inside") << "dados/../../fora.txt" << refused;
    QTest::newRow("absolute") << "/etc/passwd" << refused;
    QTest::newRow("drive letter") << "C:\\fora.txt" << refused;
    // Refused even though the case differs, so matching the data file ignores case.
    QTest::newRow("data file, other case") << "QVO.DLL" << refused;
    QTest::newRow("working folder") << "@/qvo.mdb" << refused;
    // These rows name files the program or the updater keeps in its own folder (generations,
    // temporary saves, lock, settings, log, downloads, replaced copies), and each one is refused.
    QTest::newRow("a generation of the data file") << "qvo.dll.1" << refused;
    QTest::newRow("a save's temporary data file") << "qvo.dll.Ab12Cd" << refused;
    QTest::newRow("a damaged working database set aside") << "qvo.mdb.damaged-20261213-101500" << refused;
    QTest::newRow("the lock file") << "quorvane.lock" << refused;
    QTest::newRow("settings file") << "./Quorvane.ini" << refused;
    QTest::newRow("log") << "wupdate.log" << refused;
    QTest::newRow("download folder") << "wupdate.tmp/0" << refused;
    QTest::newRow("replacing's own copy") << "leia.txt.wu-old" << refused;
    // Both "." and "" name no file once cleaned, so both are refused.
    QTest::newRow("program folder itself") << "." << refused;
    QTest::newRow("empty") << "" << refused;
}

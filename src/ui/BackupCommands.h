#pragma once

class TdlgMain;

// "Cópia de segurança...": a consistent, encrypted snapshot of the working database to a file the user chooses.
void ActionBackupExecute(TdlgMain& main);

// "Restaurar cópia...": after the question about edits under way, a backup or a kept generation of the data file
// is checked, described and, once confirmed, put in place of the working database; the database it replaces is
// kept as the newest generation first, and the pages are set up again.
void ActionRestoreExecute(TdlgMain& main);

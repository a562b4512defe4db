// The keys of the project files derived during this run, kept in memory
// only (never written anywhere) by passphrase, file and salt. Deriving a
// file's key takes 64,000 rounds (tens of milliseconds); a file opened again
// in the same run (the last project at start, a reopen after a save) is
// keyed with the kept key instead. A file whose salt changed (written anew,
// replaced by another program) is not found, and its key is derived again.
//
// User-interface thread only, like the data module; Prefetch hands the
// derivation of one file's key to a worker thread, whose result ForFile takes.
#pragma once

#include "model/storage/sqlconnection.h"

#include <QByteArray>
#include <QString>
#include <optional>

class TDerivedKeyCache
{
public:
    // The key of the existing file AFileName with APassphrase: the kept one
    // for the file's present salt, else derived from that salt and kept.
    // Nothing when the file cannot be read or is shorter than a salt (the
    // caller then keys with the passphrase, and SQLCipher says why it fails).
    static std::optional<TSqlConnection::TDerivedKey> ForFile(const QString& APassphrase, const QString& AFileName);
    // Keeps AKey as the key of AFileName, which this program has just
    // written with it, for APassphrase.
    static void Remember(const QString& APassphrase, const QString& AFileName,
                         const TSqlConnection::TDerivedKey& AKey);
    // Starts deriving the key of the existing file AFileName with APassphrase
    // on a worker thread (the last project's, while the windows are built).
    // The next ForFile of that file and passphrase takes the result when the
    // file's salt is still the one the worker read, waits for a derivation
    // under way (it waits on nothing itself) and does the work itself when
    // the worker has not started it yet. Nothing for an empty passphrase or
    // file name; a later Prefetch replaces one that was not taken.
    static void Prefetch(const QString& APassphrase, const QString& AFileName);
    // How many keys ForFile has derived in this run (a prefetched key it
    // took counts as well).
    static int Derivations();
    // How many of those ForFile took from a prefetch.
    static int PrefetchedKeysTaken();
};

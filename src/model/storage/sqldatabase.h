// The project database wrapper as a whole: the connection, prepared
// statements, transactions and their exception. Model classes mostly use the
// data module (model/dm.h) instead.
#pragma once

#include "model/storage/sqlconnection.h"
#include "model/storage/sqlerror.h"
#include "model/storage/sqlstatement.h"
#include "model/storage/sqltransaction.h"

// The project database wrapper as a whole: the connection, prepared
// statements, transactions and their exception. Model classes mostly use the
// data module (model/dm.h) instead.
#pragma once

#include "model/sqlconnection.h"
#include "model/sqlerror.h"
#include "model/sqlstatement.h"
#include "model/sqltransaction.h"

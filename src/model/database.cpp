/*
 * Defines the virtual destructor out of line, so the class's vtable has one home.
 */
#include "model/database.h"

DataBase::~DataBase() = default;

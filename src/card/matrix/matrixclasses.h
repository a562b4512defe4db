// Registers every matrix class under its class name in the class registry
// (the one place where the family is listed). Safe to call more than once.
#pragma once

void RegisterMatrixClasses();

#pragma once

#include <string>

// Each writer puts its fixtures into the directory given, one file per case.
// libEMF and libuemf declare overlapping Windows types, so each writer lives
// in a file of its own; libuemf also writes the EMF records libEMF lacks.
void writeEnhancedMetafileFixtures(const std::string& directory);
void writeUemfEnhancedMetafileFixtures(const std::string& directory);
void writeWindowsMetafileFixtures(const std::string& directory);

// Public interface of table intake.
#pragma once
#include "intake/csv_reader.hpp"
#include "intake/data_table.hpp"
#include "intake/file_intake.hpp"

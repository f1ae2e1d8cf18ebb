#pragma once
// The figures a benchmark prints for a measure taken over several runs.

#include <vector>

struct RunFigures {
    double min = 0;
    double median = 0;
};

// Of at least one value.
RunFigures FiguresOf(std::vector<double> values);

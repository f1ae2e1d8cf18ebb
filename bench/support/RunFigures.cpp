/*
 * Sorts the values to read off the smallest and the median, averaging the two middle ones for an
 * even count.
 */
#include "RunFigures.h"

#include <algorithm>

RunFigures FiguresOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {values.front(), median};
}

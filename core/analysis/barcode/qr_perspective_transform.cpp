#include "core/analysis/barcode/qr_perspective_transform.h"

#include <cmath>
#include <utility>

namespace TessivoCore {

bool qr_perspective_transform(const double source[8], const double destination[8], double h[9])
{
    double a[8][9] = {};
    for (int p = 0; p < 4; ++p) {
        const double u = source[2 * p];
        const double v = source[2 * p + 1];
        const double x = destination[2 * p];
        const double y = destination[2 * p + 1];
        double* rx = a[2 * p];
        double* ry = a[2 * p + 1];
        rx[0] = u;
        rx[1] = v;
        rx[2] = 1;
        rx[6] = -x * u;
        rx[7] = -x * v;
        rx[8] = x;
        ry[3] = u;
        ry[4] = v;
        ry[5] = 1;
        ry[6] = -y * u;
        ry[7] = -y * v;
        ry[8] = y;
    }
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 8; ++r) {
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        }
        if (std::abs(a[pivot][col]) < 1e-10) return false;
        if (pivot != col) std::swap(a[pivot], a[col]);
        const double scale = 1.0 / a[col][col];
        for (int k = col; k < 9; ++k) a[col][k] *= scale;
        for (int r = 0; r < 8; ++r) {
            if (r == col || std::abs(a[r][col]) < 1e-12) continue;
            const double factor = a[r][col];
            for (int k = col; k < 9; ++k) a[r][k] -= factor * a[col][k];
        }
    }
    for (int i = 0; i < 8; ++i) h[i] = a[i][8];
    h[8] = 1;
    return true;
}

}  // namespace TessivoCore

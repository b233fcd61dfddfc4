package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

class AnalysisTest {
    private static final int LP_METHOD = 1062;
    private static final int PRESOLVE = 1030;

    private static RecordingZolva solved(String path, int method) {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, TestHooks.readModel(z, path));
        assertEquals(0, z._setIntParam(LP_METHOD, method));
        assertEquals(0, z._solve());
        return z;
    }

    @Test
    void rangingFillsOneEntryPerRowOrColumnOfTheRange() {
        try (RecordingZolva z = solved(TestHooks.data("afiro.mps"), 2)) {
            assertEquals(1, z.getZolvaStatus());
            double[] lower = {7, 7, 7, 7};
            double[] upper = {7, 7, 7, 7};
            assertEquals(0, z._rhssa(3, 5, lower, upper));
            for (int k = 0; k < 3; k++) {
                assertTrue(lower[k] <= upper[k], "row " + (3 + k));
            }
            assertEquals(7, lower[3]);
            assertEquals(7, upper[3]);
            double[][] four = new double[4][3];
            assertEquals(0, z._boundsa(0, 2, four[0], four[1], four[2], four[3]));
            assertEquals(0, z._rangesa(0, 2, four[0], four[1], four[2], four[3]));
            assertEquals(0, z._objsa(0, 2, four[0], four[1]));
            // Arrays shorter than the range are refused before the library writes.
            assertEquals(1003, z._rhssa(3, 5, new double[2], upper));
            assertEquals(1003, z._rangesa(0, 2, four[0], four[1], four[2], new double[1]));
            // A missing array is the library's to judge.
            assertEquals(1004, z._objsa(0, 2, null, four[1]));
            assertEquals(1200, z._rhssa(5, 3, lower, upper));
        }
    }

    @Test
    void qualityPlaceIsSplitIntoColumnAndRow() {
        try (RecordingZolva z = solved(TestHooks.data("afiro.mps"), 2)) {
            int[] first = {9};
            int[] second = {9};
            double[] value = {-5};
            assertEquals(0, z._getQuality(1, first, second, value));
            assertTrue(value[0] >= 0);
            assertTrue((first[0] >= 0) != (second[0] >= 0),
                    "one place: " + first[0] + ", " + second[0]);
            assertTrue(first[0] < 32 && second[0] < 27);
            // An id without a place leaves both at -1.
            assertEquals(0, z._getQuality(3, first, second, value));
            assertEquals(-1, first[0]);
            assertEquals(-1, second[0]);
            // A failing id leaves the int answers as they were.
            first[0] = 4;
            assertEquals(1003, z._getQuality(20, first, second, value));
            assertEquals(4, first[0]);
            // The native writes element 0 of each array itself.
            assertEquals(1004, z._getQuality(1, first, null, value));
            assertEquals(1003, z._getQuality(1, first, second, new double[0]));
        }
    }

    @Test
    void iisOfAProblemPresolveFoundInfeasibleComesFromASecondSolve() {
        try (RecordingZolva z = solved(TestHooks.javaData("infeasible.lp"), 0)) {
            int[] sizes = {-1, -1};
            assertEquals(0, z._getIISsize(sizes), "status " + z.getZolvaStatus());
            assertEquals(1, sizes[0]);
            assertEquals(2, sizes[1]);
            int[] presolve = new int[1];
            assertEquals(0, z._getIntParam(PRESOLVE, presolve));
            assertEquals(1, presolve[0], "presolve put back");
            int[] rows = new int[1];
            int[] rowStat = new int[1];
            int[] cols = {-1, -1};
            int[] colStat = {-1, -1};
            assertEquals(0, z._getIIS(rows, rowStat, cols, colStat));
            assertArrayEquals(new int[] {0}, rows);
            assertArrayEquals(new int[] {0, 1}, cols);
            assertArrayEquals(new int[] {2, 2}, colStat);
            assertEquals(0, z._getIIS(null, null, cols, null));
            assertEquals(1003, z._getIIS(rows, rowStat, new int[1], colStat));
            assertEquals(1003, z._getIISsize(new int[1]));
            assertEquals(1004, z._getIISsize(null));
        }
        try (RecordingZolva z = solved(TestHooks.data("afiro.mps"), 2)) {
            int[] sizes = {-1, -1};
            assertEquals(1703, z._getIISsize(sizes));  // feasible: no second solve
            assertArrayEquals(new int[] {-1, -1}, sizes);
        }
    }

    @Test
    void iisAfterTheDualSimplexSaysInfeasibleInItsOwnTerms() {
        // x >= 2 and x + y <= 1 without presolve: the dual simplex ends with
        // its dual unbounded (3), which the IIS search cannot start from.
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._newColumns(2, new double[] {2, 0}, null, new byte[] {'C', 'C'}));
            assertEquals(0, z._addRows(1, new double[] {-1e20}, new double[] {1},
                    new int[] {0, 2}, new int[] {0, 1}, new double[] {1, 1}));
            assertEquals(0, z._setIntParam(PRESOLVE, 0));
            assertEquals(0, z._solve());
            assertEquals(3, z.getZolvaStatus());
            assertEquals(2, z.getMethod());
            int[] sizes = {-1, -1};
            assertEquals(0, z._getIISsize(sizes));
            assertArrayEquals(new int[] {1, 2}, sizes);
            int[] rows = {-1};
            int[] rowStat = {-1};
            int[] cols = {-1, -1};
            int[] colStat = {-1, -1};
            assertEquals(0, z._getIIS(rows, rowStat, cols, colStat));
            assertArrayEquals(new int[] {0}, rows);
            assertArrayEquals(new int[] {2}, rowStat);
            assertArrayEquals(new int[] {0, 1}, cols);
            assertArrayEquals(new int[] {0, 0}, colStat);
        }
    }
}

package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;

class RowSideTest {
    private static final double INF = 1e20;

    /** Two empty continuous columns and no rows. */
    private static RecordingZolva twoColumns() {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, z._newColumns(2, null, null, new byte[] {'C', 'C'}));
        return z;
    }

    /** Adds one row x0 + x1 with the two sides. */
    private static void addRow(ZolvaI z, double lower, double upper) {
        assertEquals(0, z._addRows(1, new double[] {lower}, new double[] {upper},
                new int[] {0, 2}, new int[] {0, 1}, new double[] {1, 1}));
    }

    private static double[] form(char sense, double rhs, double range) {
        return new double[] {sense, rhs, range};
    }

    @Test
    void twoSidesBecomeOneLibraryRowAndComeBackAsTheSameSides() {
        // lower, upper, then sense, rhs, range, then the sides read back
        Object[][] cases = {
            {2.0, 5.0, form('R', 2, 3), 2.0, 5.0},
            {3.0, 3.0, form('E', 3, 0), 3.0, 3.0},
            {-INF, 7.0, form('L', 7, 0), -INF, 7.0},
            {4.0, INF, form('G', 4, 0), 4.0, INF},
            {-INF, INF, form('G', -INF, 0), -INF, INF},
            {5.0, 2.0, form('R', 5, -3), 5.0, 2.0},
            {-2 * INF, 2 * INF, form('G', -2 * INF, 0), -2 * INF, INF},
        };
        try (RecordingZolva z = twoColumns()) {
            int n = cases.length;
            double[] lower = new double[n];
            double[] upper = new double[n];
            int[] begins = new int[n + 1];
            int[] indices = new int[n];
            double[] values = new double[n];
            for (int i = 0; i < n; ++i) {
                lower[i] = (Double) cases[i][0];
                upper[i] = (Double) cases[i][1];
                begins[i + 1] = i + 1;
                indices[i] = i % 2;
                values[i] = 1;
            }
            assertEquals(0, z._addRows(n, lower, upper, begins, indices, values));
            double[] lo = new double[n];
            double[] up = new double[n];
            assertEquals(0, z._getRows(0, n - 1, lo, up, null, null, null));
            for (int i = 0; i < n; ++i) {
                assertArrayEquals((double[]) cases[i][2], TestHooks.rowForm(z, i), "row " + i);
                assertEquals((Double) cases[i][3], lo[i], "lower of row " + i);
                assertEquals((Double) cases[i][4], up[i], "upper of row " + i);
            }
        }
    }

    @Test
    void theLowerSideChangesTheRowByItsSense() {
        // starting sides, new lower side, resulting sense, rhs, range
        Object[][] cases = {
            {4.0, INF, 1.0, form('G', 1, 0)},
            {-INF, 10.0, -INF, form('L', 10, 0)},
            {-INF, 10.0, 10.0, form('E', 10, 0)},
            {-INF, 10.0, 4.0, form('R', 4, 6)},
            {3.0, 3.0, -INF, form('L', 3, 0)},
            {3.0, 3.0, 3.0, form('E', 3, 0)},
            {3.0, 3.0, 1.0, form('R', 1, 2)},
            {2.0, 5.0, -INF, form('L', 5, 3)},
            {2.0, 5.0, 2.0, form('R', 2, 3)},
            {2.0, 5.0, 5.0, form('E', 5, 3)},
            {2.0, 5.0, 1.0, form('R', 1, 4)},
        };
        for (Object[] c : cases) {
            try (RecordingZolva z = twoColumns()) {
                addRow(z, (Double) c[0], (Double) c[1]);
                assertEquals(0, z._setLHS(0, (Double) c[2]));
                assertArrayEquals((double[]) c[3], TestHooks.rowForm(z, 0),
                        c[0] + ".." + c[1] + " lower " + c[2]);
            }
        }
    }

    @Test
    void theUpperSideChangesTheRowByItsSense() {
        Object[][] cases = {
            {-INF, 10.0, 12.0, form('L', 12, 0)},
            {-INF, 10.0, INF, form('L', INF, 0)},
            {4.0, INF, INF, form('G', 4, 0)},
            {4.0, INF, 4.0, form('E', 4, 0)},
            {4.0, INF, 6.0, form('R', 4, 2)},
            {3.0, 3.0, INF, form('G', 3, 0)},
            {3.0, 3.0, 3.0, form('E', 3, 0)},
            {3.0, 3.0, 8.0, form('R', 3, 5)},
            {2.0, 5.0, INF, form('G', 2, 3)},
            {2.0, 5.0, 2.0, form('E', 2, 3)},
            {2.0, 5.0, 1.0, form('R', 2, -1)},
        };
        for (Object[] c : cases) {
            try (RecordingZolva z = twoColumns()) {
                addRow(z, (Double) c[0], (Double) c[1]);
                assertEquals(0, z._setRHS(0, (Double) c[2]));
                assertArrayEquals((double[]) c[3], TestHooks.rowForm(z, 0),
                        c[0] + ".." + c[1] + " upper " + c[2]);
            }
        }
    }

    @Test
    void bothSidesAtOnce() {
        Object[][] cases = {
            {3.0, 3.0, 1.0, INF, form('G', 1, 0)},
            {3.0, 3.0, 6.0, 6.0, form('E', 6, 0)},
            {4.0, INF, -INF, 9.0, form('L', 9, 0)},
            {-INF, 9.0, 1.0, 2.0, form('R', 1, 1)},
            {1.0, 2.0, 7.0, 7.0, form('E', 7, 1)},
        };
        for (Object[] c : cases) {
            try (RecordingZolva z = twoColumns()) {
                addRow(z, (Double) c[0], (Double) c[1]);
                assertEquals(0, z._setLRHS(0, (Double) c[2], (Double) c[3]));
                assertArrayEquals((double[]) c[4], TestHooks.rowForm(z, 0));
            }
        }
    }

    @Test
    void aRangedCutIsSplitAndTheCutsAloneKeepAMip() {
        for (boolean lazy : new boolean[] {false, true}) {
            try (RecordingZolva z = twoColumns()) {
                // The ranged cut is the second: its upper half takes its own
                // coefficients out of the shared arrays.
                assertEquals(0, z._addCuts(2, new double[] {1, 2}, new double[] {INF, 5},
                        new int[] {0, 1, 3}, new int[] {0, 0, 1}, new double[] {1, 1, 1},
                        lazy ? 1 : 0));
                assertEquals(1, TestHooks.query(z, TestHooks.PROB_TYPE));
                assertArrayEquals(new double[] {'L', 5, 2, 'G', 1, 1, 'G', 2, 2},
                        TestHooks.cutRows(z, lazy));
                assertEquals(0, z._delCuts(lazy ? 1 : 0));
                assertEquals(0, TestHooks.cutRows(z, lazy).length);
                assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            }
        }
        try (RecordingZolva z = twoColumns()) {
            // Deleting columns frees the cuts and the MIP they made.
            assertEquals(0, z._addCuts(1, new double[] {1}, new double[] {INF}, new int[] {0, 1},
                    new int[] {0}, new double[] {1}, 1));
            assertEquals(0, z._delColumns(1, 1));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
        }
    }

    private static double solvedObjective(ZolvaI z) {
        assertEquals(0, z._solve());
        assertEquals(1, z.getZolvaStatus());
        double[] obj = new double[1];
        assertEquals(0, z._getObjValue(obj));
        return obj[0];
    }

    @Test
    void lazyConstraintsDeletedAfterASearchNoLongerCutItsPoints() {
        // max 10a + 13b + 7c + 8d, 4a + 6b + 3c + 5d <= 10, binaries: 23 at
        // a = b = 1; with the lazy constraint a + b <= 1, 20 at b = c = 1.
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._newColumns(4, null, new double[] {1, 1, 1, 1},
                    new byte[] {'B', 'B', 'B', 'B'}));
            assertEquals(0, z._setObjective(new double[] {10, 13, 7, 8}));
            z.setSense(-1);
            assertEquals(0, z._addRows(1, new double[] {-INF}, new double[] {10},
                    new int[] {0, 4}, new int[] {0, 1, 2, 3}, new double[] {4, 6, 3, 5}));
            assertEquals(0, z._addCuts(1, new double[] {-INF}, new double[] {1},
                    new int[] {0, 2}, new int[] {0, 1}, new double[] {1, 1}, 1));
            assertEquals(20.0, solvedObjective(z), 1e-9);
            assertEquals(0, z._delCuts(1));
            assertEquals(23.0, solvedObjective(z), 1e-9);
        }
    }

    @Test
    void blocksOfRowsAreTestedAgainstTheirCounts() {
        try (RecordingZolva z = twoColumns()) {
            double[] one = {1};
            int[] statuses = {
                z._addRows(2, one, new double[2], new int[] {0, 1, 2}, new int[] {0, 1},
                        new double[] {1, 1}),
                z._addRows(1, one, one, new int[] {0}, new int[] {0}, one),
                z._addRows(1, one, one, new int[] {0, 2}, new int[] {0}, new double[] {1, 1}),
                z._addRows(-1, one, one, new int[] {0}, new int[] {0}, one),
                z._addCuts(1, one, one, new int[] {0, 2}, new int[] {0, 1}, one, 0),
            };
            for (int k = 0; k < statuses.length; ++k) {
                assertEquals(1003, statuses[k], "case " + k);
            }
            assertEquals(1004, z._addRows(1, null, one, new int[] {0, 1}, new int[] {0}, one));
            assertEquals(0, TestHooks.query(z, TestHooks.ROWS));
            // A ranged cut whose begins lie outside its coefficients.
            assertEquals(1200, z._addCuts(1, new double[] {1}, new double[] {2},
                    new int[] {3, 1}, new int[] {0}, one, 0));
        }
    }
}

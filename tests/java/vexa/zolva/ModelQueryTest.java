package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import vexa.vantrel.VexException;

class ModelQueryTest {
    private static final double INF = 1e20;

    /** Two columns, rows 2 <= x0 + x1 <= 5 and x1 <= 7. */
    private static RecordingZolva twoRows() {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, z._newColumns(2, new double[] {0, 1}, new double[] {3, 4},
                new byte[] {'C', 'C'}));
        assertEquals(0, z._addRows(2, new double[] {2, -INF}, new double[] {5, 7},
                new int[] {0, 2, 3}, new int[] {0, 1, 1}, new double[] {1, 1, 1}));
        return z;
    }

    @Test
    void countsAndTheProblemTypeFollowTheProblem() {
        try (RecordingZolva z = twoRows()) {
            assertEquals(2, z._getNcols());
            assertEquals(2, z._getNrows());
            assertEquals(3, z.getNNZs());
            assertEquals(0, z._getProbType());
            assertEquals(1, z._getSense());
            assertEquals(0, z._solve());
            assertEquals(0, z.getNnodes());
            assertEquals(0, z.getNbarrierIterations());
        }
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            assertEquals(1, z._getProbType());
            assertEquals(6, z.getNbinVars());
            assertEquals(0, z.getNintVars());
            assertEquals(-1, z._getSense());
            assertEquals(0, z._solve());
            assertTrue(z.getNnodes() >= 0 && z.getNiterations() > 0);
            assertEquals(0, z._solveRelaxed());
            assertEquals(2, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(1, z._getProbType());
            assertEquals(0, z.getNnodes());
        }
        ZolvaI none = new ZolvaI(true);
        VexException e = assertThrows(VexException.class, none::getNNZs);
        assertEquals("exception for ZOLVA error code -999", e.getMessage());
    }

    @Test
    void aPendingEntryChangedBeforeTheMergeIsCountedOnce() {
        // Row 0 holds column 1; (0, 0) waits in the cache, then changes.
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._newColumns(2, null, null, new byte[] {'C', 'C'}));
            assertEquals(0, z._addRows(1, new double[] {-INF}, new double[] {4},
                    new int[] {0, 1}, new int[] {1}, new double[] {1}));
            assertEquals(0, z._setIntParam(1056, 0));
            assertEquals(0, z._addNZs(1, new int[] {0}, new int[] {0}, new double[] {5}));
            assertEquals(0, z._setNZ(0, 0, 6));
            assertEquals(2, z.getNNZs());
            assertEquals(2, z._getColumnNZnum(0, 1));
            assertEquals(6.0, TestHooks.coef(z, 0, 0));
            assertEquals(2, z.getNNZs());
        }
    }

    @Test
    void rowsComeBackAsTwoSidesAndAMatrixPart() {
        try (RecordingZolva z = twoRows()) {
            assertEquals(3, z._getRowNZnum(0, 1));
            assertEquals(1, z._getRowNZnum(1, 1));
            assertEquals(0, z._getRowNZnum(2, 3));
            assertEquals(2, z._getColumnNZnum(1, 1));
            double[] lower = new double[2];
            double[] upper = new double[2];
            int[] begins = new int[3];
            int[] indices = new int[3];
            double[] values = new double[3];
            assertEquals(0, z._getRows(0, 1, lower, upper, begins, indices, values));
            assertArrayEquals(new double[] {2, -INF}, lower);
            assertArrayEquals(new double[] {5, 7}, upper);
            assertArrayEquals(new int[] {0, 2, 3}, begins);
            assertArrayEquals(new int[] {0, 1, 1}, indices);
            // Without values only the sides are read.
            int[] kept = {9, 9, 9};
            assertEquals(0, z._getRows(1, 1, lower, upper, kept, indices, null));
            assertArrayEquals(new int[] {9, 9, 9}, kept);
            assertEquals(7.0, upper[0]);
            assertEquals(0, z._getColumns(1, 1, begins, indices, values));
            assertArrayEquals(new int[] {0, 2}, new int[] {begins[0], begins[1]});
            assertArrayEquals(new int[] {0, 1}, new int[] {indices[0], indices[1]});
            // A short index array is the library's 1207; the begins stay.
            assertEquals(1207, z._getColumns(0, 1, new int[3], new int[1], new double[3]));
        }
    }

    @Test
    void variablesComeWithTheirTypes() {
        try (RecordingZolva z = twoRows()) {
            assertEquals(0, z._setObjCoef(1, 2.5));
            double[] obj = new double[2];
            double[] lb = new double[2];
            double[] ub = new double[2];
            byte[] types = {'?', '?'};
            assertEquals(0, z._getVariables(2, obj, lb, ub, types));
            assertArrayEquals(new double[] {0, 2.5}, obj);
            assertArrayEquals(new double[] {0, 1}, lb);
            assertArrayEquals(new double[] {3, 4}, ub);
            assertArrayEquals(new byte[] {'C', 'C'}, types);
            assertEquals(0, z._setType(1, 'I'));
            assertEquals(0, z._getVariables(2, obj, lb, ub, types));
            assertArrayEquals(new byte[] {'C', 'I'}, types);
        }
    }

    @Test
    void sosSetsComeBackWithTheTotalAfterTheirBegins() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            assertEquals(0, z._addSOSs(3, new byte[] {'1', '2', '1'}, new int[] {1, 2, 3},
                    new int[] {0, 2, 5, 6}, new int[] {0, 1, 2, 3, 4, 5},
                    new double[] {1, 2, 1, 2, 3, 1}));
            assertEquals(3, z._getNSOSs());
            assertEquals(4, z._getSOSNZnum(1, 2));
            byte[] types = new byte[2];
            int[] pri = new int[2];
            int[] begins = {-1, -1, -1};
            int[] members = new int[4];
            double[] weights = new double[4];
            assertEquals(0, z._getSOSs(1, 2, types, pri, begins, members, weights));
            assertArrayEquals(new byte[] {'2', '1'}, types);
            assertArrayEquals(new int[] {2, 3}, pri);
            assertArrayEquals(new int[] {0, 3, 4}, begins);
            assertArrayEquals(new int[] {2, 3, 4, 5}, members);
            assertArrayEquals(new double[] {1, 2, 3, 1}, weights);
        }
    }

    @Test
    void arraysThatCannotHoldTheAnswerAreRefused() {
        try (RecordingZolva z = twoRows()) {
            double[] two = new double[2];
            int[] statuses = {
                z._getRows(0, 1, new double[1], two, null, null, null),
                z._getRows(0, 1, null, null, new int[2], new int[3], new double[3]),
                z._getColumns(0, 1, new int[2], new int[3], new double[3]),
                z._getVariables(2, two, two, new double[1], new byte[2]),
                z._getVariables(2, two, two, two, new byte[1]),
            };
            for (int k = 0; k < statuses.length; ++k) {
                assertEquals(1003, statuses[k], "case " + k);
            }
            assertEquals(1004, z._getVariables(2, two, two, two, null));
            assertEquals(1004, z._getColumns(0, 1, null, new int[3], new double[3]));
        }
    }
}

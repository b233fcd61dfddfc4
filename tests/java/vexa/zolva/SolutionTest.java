package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

class SolutionTest {
    private static final int PRESOLVE = 1030;

    /** min x0 + x1 subject to x0 + x1 >= 1 twice, 0 <= x <= 1, solved. */
    private static RecordingZolva solvedLp() {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, TestHooks.loadUnnamed(z, 2));
        assertEquals(0, z._setObjCoef(1, 2.0));
        assertEquals(0, z._solve());
        return z;
    }

    @Test
    void anLpSolutionIsReadByRange() {
        try (RecordingZolva z = solvedLp()) {
            double[] one = new double[1];
            assertEquals(0, z._getObjValue(one));
            assertEquals(1.0, one[0], 1e-9);
            double[] x = {-1, -1, -1};
            assertEquals(0, z._getX(1, 1, x));
            assertArrayEquals(new double[] {0, -1, -1}, x, 1e-9);
            assertEquals(0, z._getX(0, 1, x));
            assertArrayEquals(new double[] {1, 0, -1}, x, 1e-9);
            double[] rows = new double[2];
            assertEquals(0, z._getAX(0, 1, rows));
            assertArrayEquals(new double[] {1, 1}, rows, 1e-9);
            assertEquals(0, z._getSlacks(0, 1, rows));
            assertArrayEquals(new double[] {0, 0}, rows, 1e-9);
            assertEquals(0, z._getPi(0, 1, rows));
            double piSum = rows[0] + rows[1];
            // The optimum is degenerate: only dj = c - A'pi is certain.
            assertEquals(0, z._getReducedCosts(0, 1, rows));
            assertArrayEquals(new double[] {1 - piSum, 2 - piSum}, rows, 1e-9);
            // Outputs shorter than their range, or missing, are refused.
            assertEquals(1003, z._getX(0, 1, new double[1]));
            assertEquals(1003, z._getPi(0, 1, new double[1]));
            assertEquals(1003, z._getObjValue(new double[0]));
            assertEquals(1004, z._getCutoff(null));
            assertEquals(1200, z._getX(0, 5, new double[6]));
        }
    }

    @Test
    void withoutASearchTheBoundIsTheInfinityOfTheSense() {
        try (RecordingZolva z = solvedLp()) {
            double[] out = new double[1];
            assertEquals(0, z._getBestObjValue(out));
            assertEquals(1e75, out[0]);
            z.setSense(-1);
            assertEquals(0, z._getCutoff(out));
            assertEquals(-1e75, out[0]);
        }
    }

    @Test
    void aMipIsReadThroughItsIncumbent() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            double[] out = new double[1];
            assertEquals(3017, z._getObjValue(out));
            assertEquals(0, z._solve());
            assertEquals(0, z._getObjValue(out));
            assertEquals(21.0, out[0], 1e-9);
            double[] x = new double[6];
            assertEquals(0, z._getX(0, 5, x));
            double value = 8 * x[0] + 11 * x[1] + 6 * x[2] + 4 * x[3] + 7 * x[4] + 9 * x[5];
            assertEquals(21.0, value, 1e-9);
            // The slacks are the incumbent's: capacity minus weight.
            double[] slack = new double[2];
            assertEquals(0, z._getSlacks(0, 1, slack));
            assertEquals(14 - (5 * x[0] + 7 * x[1] + 4 * x[2] + 3 * x[3] + 5 * x[4] + 6 * x[5]),
                    slack[0], 1e-9);
            assertEquals(0, z._getBestObjValue(out));
            assertTrue(out[0] >= 21.0 - 1e-9);
        }
    }

    @Test
    void aBasisComesBackAndGoesInWithArraysOfTheProblemsSize() {
        try (RecordingZolva z = solvedLp()) {
            int[] cstat = new int[2];
            int[] rstat = new int[2];
            assertEquals(0, z._getBase(cstat, rstat));
            assertEquals(0, z._setBase(cstat, rstat));
            assertEquals(1003, z._getBase(new int[1], rstat));
            assertEquals(1003, z._setBase(cstat, new int[1]));
            assertEquals(1003, z._getRay(new double[1]));
        }
    }

    @Test
    void anUnboundedLpGivesItsRay() {
        try (RecordingZolva z = new RecordingZolva()) {
            // min -x0 - x1 subject to x0 - x1 <= 1, x >= 0: unbounded along (1, 1).
            assertEquals(0, z._setIntParam(PRESOLVE, 0));
            assertEquals(0, z._newColumns(2, null, null, new byte[] {'C', 'C'}));
            assertEquals(0, z._setObjective(new double[] {-1, -1}));
            assertEquals(0, z._addRows(1, new double[] {-1e20}, new double[] {1},
                    new int[] {0, 2}, new int[] {0, 1}, new double[] {1, -1}));
            assertEquals(0, z._solve());
            double[] ray = new double[2];
            assertEquals(0, z._getRay(ray));
            assertArrayEquals(new double[] {1, 1}, ray, 1e-9);
        }
    }

    @Test
    void aStartTakesTheNamedEntriesAndTestsItsSlices() {
        try (RecordingZolva z = solvedLp()) {
            double[] x = {9, 0.25, 0.75};
            int[] colind = {7, 0, 1};
            // Slice 1..2 of the column arrays.
            assertEquals(0, z._copyStart(x, null, colind, 1, 2, null, null, null, 0, 0));
            assertEquals(0, z._copyStart(x, null, colind, 1, 1, null, new double[] {1},
                    new int[] {0}, 0, 1));
            int[][] refused = {
                {1200, z._copyStart(x, null, colind, 0, 2, null, null, null, 0, 0)},
                {1003, z._copyStart(x, null, colind, 2, 2, null, null, null, 0, 0)},
                {1003, z._copyStart(new double[2], null, colind, 1, 2, null, null, null, 0, 0)},
                {1200, z._copyStart(x, null, colind, -1, 1, null, null, null, 0, 0)},
                {1003, z._copyStart(x, null, colind, 1, -1, null, null, null, 0, 0)},
                {1200, z._copyStart(null, null, null, 0, 0, null, new double[] {1},
                        new int[] {2}, 0, 1)},
            };
            for (int k = 0; k < refused.length; ++k) {
                assertEquals(refused[k][0], refused[k][1], "case " + k);
            }
        }
    }

    @Test
    void aMipStartNeedsColumnsAndRestoresTheMipFirst() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            assertEquals(0, z._copyStart(new double[] {1}, null, null, 0, 1, null, null, null, 0, 0));
            assertEquals(0, z._solveRelaxed());
            assertEquals(2, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(0, z._copyStart(new double[] {1, 0}, null, new int[] {1, 0}, 0, 2, null,
                    null, null, 0, 0));
            assertEquals(1, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(1200, z._copyStart(new double[] {1}, null, new int[] {6}, 0, 1, null,
                    null, null, 0, 0));
        }
    }
}

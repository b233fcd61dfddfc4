package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;

class SolveAndParamTest {
    private static final int SCREEN_OUTPUT = 1035;
    private static final int THREADS = 1036;
    private static final int ITERATION_LIMIT = 1020;
    private static final int TIME_LIMIT = 1039;
    private static final int WORK_DIR = 1064;
    private static final int LIMIT_MAX = 2100000000;

    @Test
    void aMipReportsItsOutcomeAmongTheLpStatuses() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0, z._solveRelaxed());
            // A relaxed MIP is no MIP for the sub-queries.
            assertEquals(0, z.getZolvaSubStatus());
            assertEquals(-1, z.getSubMethod());
            assertTrue(z.getMethod() > 0);
        }
    }

    @Test
    void aRefusedTypeChangeEndsTheSolveWithItsStatusAndNoPeersLeft() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadUnnamed(z, 1));
            ZlvLPCallback callback = new ZlvLPCallback() {
                @Override
                public void main() {
                }
            };
            z.setCallback(1, callback);
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            // An LP has no fixed form: the status of the last solve stays.
            assertEquals(1024, z._solveFixed());
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0, callback._jnicb, "a peer outlived the solve");
        }
    }

    @Test
    void parameterQueriesFillElementZeroAndLeaveItOnFailure() {
        try (RecordingZolva z = new RecordingZolva()) {
            int[] ints = {-5};
            assertEquals(0, z._minIntParam(ITERATION_LIMIT, ints));
            assertEquals(0, ints[0]);
            assertEquals(0, z._maxIntParam(ITERATION_LIMIT, ints));
            assertEquals(LIMIT_MAX, ints[0]);
            assertEquals(0, z._defIntParam(ITERATION_LIMIT, ints));
            assertEquals(LIMIT_MAX, ints[0]);
            ints[0] = -5;
            for (int status : new int[] {z._getIntParam(99999, ints), z._minIntParam(99999, ints),
                    z._maxIntParam(99999, ints), z._defIntParam(99999, ints)}) {
                assertEquals(1013, status);
            }
            assertEquals(-5, ints[0]);
            double[] d = {-5};
            assertEquals(0, z._setDoubleParam(TIME_LIMIT, 12.5));
            assertEquals(0, z._getDoubleParam(TIME_LIMIT, d));
            assertEquals(12.5, d[0]);
            assertEquals(0, z._minDoubleParam(TIME_LIMIT, d));
            assertEquals(0.0, d[0]);
            assertEquals(0, z._defDoubleParam(TIME_LIMIT, d));
            assertEquals(0, z._maxDoubleParam(TIME_LIMIT, d));
            assertTrue(d[0] > 1e74);
            assertEquals(1013, z._getDoubleParam(99999, d));
            assertEquals(0, z._getDoubleParam(TIME_LIMIT, new double[0]));
            String[] s = {null};
            assertEquals(0, z._setStringParam(WORK_DIR, "/tmp/zolva-java"));
            assertEquals(0, z._getStringParam(WORK_DIR, s));
            assertEquals("/tmp/zolva-java", s[0]);
            assertEquals(0, z._defStringParam(WORK_DIR, s));
            assertEquals(".", s[0]);
            assertEquals(1013, z._getStringParam(99999, s));
            assertEquals(".", s[0]);
        }
    }

    @Test
    void defaultsKeepTheBindingsOwnSettings() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._setIntParam(ITERATION_LIMIT, 7));
            z.setDefaults();
            int[] v = {0};
            assertEquals(0, z._getIntParam(ITERATION_LIMIT, v));
            assertEquals(LIMIT_MAX, v[0]);
            assertEquals(0, z._getIntParam(THREADS, v));
            assertEquals(1, v[0]);
            assertEquals(0, z._getIntParam(SCREEN_OUTPUT, v));
            assertEquals(0, v[0]);
        }
    }

    @Test
    void namesComeToJavaAndAreDeletedOnlyWithTheProblemName() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.data("lp_minimal.lp")));
            String[] cols = new String[2];
            String[] rows = new String[1];
            String[] obj = new String[1];
            // The array is indexed by the column index: too short for end 1.
            assertEquals(1003, z._getDelNames(null, null, new String[1], null, 0, 1));
            assertEquals(0, z._getDelNames(null, obj, cols, rows, 0, 1));
            assertArrayEquals(new String[] {"x", "y"}, cols);
            // Rows 0..1 are no range of this problem: the rows are left alone.
            assertNull(rows[0]);
            assertEquals(0, z._getDelNames(null, null, null, rows, 0, 0));
            assertEquals("c1", rows[0]);
            assertEquals("x", TestHooks.storedName(z, 'C', 0));
            String[] prob = new String[1];
            assertEquals(0, z._getDelNames(prob, null, null, null, 0, -1));
            assertTrue(prob[0] != null);
            assertNull(TestHooks.storedName(z, 'C', 0));
            // Without names the arrays stay as they are.
            String[] untouched = {"keep", "keep"};
            assertEquals(0, z._getDelNames(null, null, untouched, null, 0, 1));
            assertArrayEquals(new String[] {"keep", "keep"}, untouched);
        }
    }

    @Test
    void priorityOrderRoundTripsWithItsArraysTested() throws Exception {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            assertEquals(0, z._getOrderNum());
            assertEquals(0, z._copyOrder(new int[] {4, 1}, new int[] {5, 3}, new int[] {1, -1}));
            assertEquals(2, z._getOrderNum());
            int[] ind = new int[2];
            int[] pri = new int[2];
            int[] dir = new int[2];
            assertEquals(0, z._getOrder(ind, pri, dir));
            assertArrayEquals(new int[] {4, 1}, ind);
            assertArrayEquals(new int[] {5, 3}, pri);
            assertArrayEquals(new int[] {1, -1}, dir);
            assertEquals(1003, z._getOrder(new int[2], new int[1], new int[2]));
            assertEquals(1003, z._getOrder(new int[2], new int[2], new int[0]));
            assertEquals(1003, z._copyOrder(new int[] {0, 1}, new int[] {1}, null));
            assertEquals(2, z._getOrderNum());
            String path = TestHooks.tmp("order.ord");
            assertEquals(0, z._writeOrder(path));
            assertTrue(Files.readString(Path.of(path)).contains("x5"));
        }
    }
}

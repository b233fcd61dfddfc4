package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.Map;
import java.util.function.IntSupplier;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import vexa.vantrel.VexException;

class ObjectLifetimeTest {
    private static void assertNoPeer(ZolvaI z) {
        Map<String, IntSupplier> statusNatives = Map.of(
                "_clearModel", z::_clearModel,
                "_solve", z::_solve,
                "_solveFixed", z::_solveFixed,
                "_setIntParam", () -> z._setIntParam(1035, 0),
                "_getIntParam", () -> z._getIntParam(1035, new int[1]));
        statusNatives.forEach((name, call) -> assertEquals(-999, call.getAsInt(), name));
        List<Executable> raisingNatives =
                List.of(z::finit, z::getZolvaStatus, z::getVersion, z::_getErrorMessage);
        for (Executable call : raisingNatives) {
            VexException e = assertThrows(VexException.class, call);
            assertEquals("exception for ZOLVA error code -999", e.getMessage());
        }
    }

    @Test
    void objectWithoutPeerFailsInBothConventions() {
        ZolvaI z = new ZolvaI(true);
        assertEquals(0, z._impl);
        assertNoPeer(z);
    }

    @Test
    void finitClearsTheAddressSoLaterNativesFindNoPeer() {
        ZolvaI z = new ZolvaI();
        z.finit();
        assertEquals(0, z._impl);
        assertNoPeer(z);
        z.close();  // nothing left to free
    }

    @Test
    void initReportsInfinityAndSetsThreadsAndOutput() {
        try (ZolvaI z = new ZolvaI()) {
            assertEquals(1e75, z.infinity);
            int[][] expected = {{1035, 0}, {2055, 0}, {1036, 1}, {3016, 1}, {2014, 1}, {2047, 1}};
            for (int[] p : expected) {
                int[] value = {-7};
                assertEquals(0, z._getIntParam(p[0], value));
                assertEquals(p[1], value[0], "parameter " + p[0]);
            }
        }
        // No array, or one without room, to receive the infinity.
        for (double[] out : new double[][] {null, new double[0]}) {
            ZolvaI z = new ZolvaI(true);
            assertEquals(0, z.init(out));
            assertNotEquals(0, z._impl);
            z.finit();
        }
    }

    @Test
    void initOfAnObjectWithAPeerIsRefusedAndKeepsIt() {
        try (ZolvaI z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadUnnamed(z, 2));
            long impl = z._impl;
            double[] inf = {-1};
            assertEquals(1003, z.init(inf));
            assertEquals(-1, inf[0]);
            assertEquals(impl, z._impl);
            assertEquals(2, TestHooks.numRows(z));
            assertTrue(z._getErrorMessage().contains("init"), z._getErrorMessage());
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
        }
    }

    @Test
    void intParameterOutArray() {
        try (ZolvaI z = new ZolvaI()) {
            assertEquals(0, z._setIntParam(1019, 2));
            int[] out = {0, 55};
            assertEquals(0, z._getIntParam(1019, out));
            assertArrayEquals(new int[] {2, 55}, out);
            // An unknown parameter leaves the array alone; a null or empty one receives nothing.
            int[] untouched = {42};
            assertEquals(1013, z._getIntParam(99999, untouched));
            assertEquals(42, untouched[0]);
            assertEquals(0, z._getIntParam(1019, null));
            assertEquals(0, z._getIntParam(1019, new int[0]));
        }
    }

    @Test
    void clearModelGivesAnEmptyProblemAndKeepsTheLastStatus() {
        try (ZolvaI z = new ZolvaI()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.data("afiro.mps")));
            assertEquals(27, TestHooks.numRows(z));
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0, z._clearModel());
            assertEquals(0, TestHooks.numRows(z));
            assertEquals(1, z.getZolvaStatus());
        }
    }

    @Test
    void solveStatusesOfMipAreThoseOfLp() {
        try (ZolvaI z = new ZolvaI()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("knapsack.lp")));
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());  // integer optimal, reported as optimal
            assertEquals(0, z._solveRelaxed());
            assertEquals(1, z.getZolvaStatus());
            // The relaxed problem becomes a MIP again before the next solve.
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
        }
    }

    @Test
    void eachMipStatusIsStoredAsTheLpStatusOfTheSameOutcome() {
        Map<Integer, Integer> turned = Map.of(101, 1, 103, 2, 107, 7, 108, 8, 113, 12, 114, 13,
                115, 11);
        for (int status = -1; status <= 130; ++status) {
            int expected = turned.getOrDefault(status, status);
            assertEquals(expected, TestHooks.lpStatusOfMipStatus(status), "status " + status);
        }
    }

    /** Aborts the search at its first call while it holds no incumbent. */
    static class AbortBeforeIncumbent extends ZlvMIPCallback {
        boolean aborted;

        @Override
        protected void main() {
            if (aborted) {
                return;
            }
            VexException none = assertThrows(VexException.class, () -> getIncumbentValue(0));
            assertEquals("exception for ZOLVA error code 3017", none.getMessage());
            aborted = true;
            abort();
        }
    }

    @Test
    void searchAbortedBeforeAnyIncumbentIsAbortedInfeasible() {
        try (ZolvaI z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("knapsack.lp")));
            AbortBeforeIncumbent callback = new AbortBeforeIncumbent();
            z.setCallback(6, callback);
            assertEquals(0, z._solve());
            assertTrue(callback.aborted);
            assertEquals(13, z.getZolvaStatus());
        }
    }

    @Test
    void presolveVerdictIsAnOutcomeNotAFailure() {
        try (ZolvaI z = new ZolvaI()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("infeasible.lp")));
            assertEquals(0, z._solve());
            assertEquals(19, z.getZolvaStatus());
        }
    }

    @Test
    void failedTypeChangeIsTheSolveStatus() {
        try (ZolvaI z = new ZolvaI()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.data("afiro.mps")));
            assertEquals(0, z._solve());
            int status = z._solveFixed();  // an LP has no fixed form
            assertTrue(status > 1000, "status " + status);
            assertEquals(1, z.getZolvaStatus());
        }
    }

    @Test
    void versionAndErrorTexts() {
        try (ZolvaI z = new ZolvaI()) {
            assertEquals("7.5.0", z.getVersion());
            assertEquals("", z._getErrorMessage());
            String text = z._getErrorMessage(1001);
            assertTrue(text.startsWith("ZOLVA Error  1001: ") && text.endsWith(".\n"), text);
            assertEquals("", z._getErrorMessage(0));
        }
    }
}

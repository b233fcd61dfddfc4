package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * The counters and incumbent queries of the callbacks and of the solved
 * object: what a callback sees during a run (the MIP callback in the root's
 * cut rounds too) agrees with what the object reports after it, and the
 * zeroed-QP solve drops Q for that solve alone.
 */
class CountersAndIncumbentTest {
    private static final int LP_METHOD = 1062;
    private static final double[] KNAPSACK_OBJ = {8, 11, 6, 4, 7, 9};

    /** Records the search's state at every call of the MIP callback. */
    static class SearchWatch extends ZlvMIPCallback {
        int calls;
        int withIncumbent;
        int[] lastCuts = new int[10];
        List<String> problems = new ArrayList<>();

        @Override
        protected void main() {
            calls++;
            int[] cuts = {getNcliques(), getNcovers(), getNGUBcovers(), getNflowCovers(),
                getNflowPaths(), getNMIRs(), getNfractionalCuts(), getNimpliedBounds(),
                getNdisjunctiveCuts(), getNnodes()};
            for (int k = 0; k < cuts.length; k++) {
                if (cuts[k] < lastCuts[k]) problems.add("counter " + k + " went down");
            }
            lastCuts = cuts;
            if (!isIntegerFeasible()) return;  // no incumbent yet
            withIncumbent++;
            double incumbent = getIncumbentObjValue();
            double[] x = new double[6];
            getIncumbentValues(x, new int[] {0, 1, 2, 3, 4, 5});
            double value = 0.0;
            for (int j = 0; j < 6; j++) value += KNAPSACK_OBJ[j] * x[j];
            if (Math.abs(value - incumbent) > 1e-9) problems.add("incumbent value " + value);
            if (getBestObjValue() < incumbent - 1e-6) problems.add("bound below the incumbent");
        }
    }

    @Test
    void mipCallbackFollowsTheIncumbentAndCounters() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("knapsack.lp")));
            SearchWatch watch = new SearchWatch();
            z.setCallback(6, watch);
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertTrue(watch.calls > 0);
            assertTrue(watch.withIncumbent > 0);
            assertEquals(List.of(), watch.problems);
            // The object's counts after the search are at least those seen.
            assertTrue(z.getNcliques() >= watch.lastCuts[0]);
            assertTrue(z.getNcovers() >= watch.lastCuts[1]);
            assertTrue(z.getNnodes() >= watch.lastCuts[9]);
            assertTrue(z.getIncumbentNode() >= 0);
            assertTrue(z.getIncumbentNode() <= z.getNnodes());
            assertEquals(0, z.getNnodesLeft());
            assertEquals(0, z.getNsemiContVars());
            assertEquals(0, z.getNsemiIntVars());
        }
    }

    /** The crossover's pushes and exchanges as its callback sees them. */
    static class CrossoverWatch extends ZlvLPCallback {
        int calls;
        int[] last = new int[4];

        @Override
        protected void main() {
            calls++;
            last = new int[] {getNprimalPushes(), getNprimalExchanges(), getNdualPushes(),
                getNdualExchanges()};
            assertTrue(getNsuperbasics() >= 0);
        }
    }

    @Test
    void crossoverCountersAgreeWithTheSolvedObject() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.data("afiro.mps")));
            assertEquals(0, z._setIntParam(LP_METHOD, 4));
            CrossoverWatch watch = new CrossoverWatch();
            z.setCallback(4, watch);
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertTrue(z.getNbarrierIterations() > 0);
            int[] after = {z.getNcrossPPush(), z.getNcrossPExch(), z.getNcrossDPush(),
                z.getNcrossDExch()};
            for (int k = 0; k < 4; k++) {
                assertTrue(after[k] >= 0);
                assertTrue(after[k] >= watch.last[k], "count " + k);
            }
            assertEquals(0, z.getNprimalSuperbasics());
            assertEquals(0, z.getNdualSuperbasics());
            assertTrue(z.getNphaseOneIterations() >= 0);
        }
    }

    @Test
    void zeroedQpSolveDropsQForThatSolveOnly() {
        try (RecordingZolva z = new RecordingZolva()) {
            // min -4 x0 - 2 x1 + x0^2 + x1^2 over [0, 10]^2.
            assertEquals(0, z._newColumns(2, new double[] {0, 0}, new double[] {10, 10},
                new byte[] {'C', 'C'}));
            assertEquals(0, z._setObjective(new double[] {-4, -2}));
            assertEquals(0, z._setQ(2, new double[] {1, 1}, new int[] {0, 1}, new int[] {0, 1}));
            double[] x = new double[2];
            assertEquals(0, z._solveZeroedQP());
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0, z._getX(0, 1, x));
            assertEquals(10.0, x[0], 1e-9);
            assertEquals(10.0, x[1], 1e-9);
            // Q is kept: the ordinary solve finds the interior optimum.
            assertTrue(z._getQPNZnum() > 0);
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0, z._getX(0, 1, x));
            assertTrue(x[0] > 0.1 && x[0] < 9.9, "x0 " + x[0]);
            assertTrue(x[1] > 0.1 && x[1] < 9.9, "x1 " + x[1]);
        }
    }
}

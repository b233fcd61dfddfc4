package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import vexa.vantrel.VexException;

/**
 * Callbacks of the search on the knapsack of tests/java/data: maximise
 * 8 11 6 4 7 9 over two rows, optimum 21 (two optimal points).
 */
class MipCallbackTest {
    static final double OPTIMUM = 21.0;
    static final int[] ALL = {0, 1, 2, 3, 4, 5};

    // Clique, cover, flow cover, implied bound, GUB cover, Gomory, flow path,
    // MIR and disjunctive cuts, probing and the periodic heuristic: with
    // them the root closes the gap and the search makes no node.
    static final int[] SEARCH_AIDS = {2003, 2005, 2040, 2041, 2044, 2049, 2051, 2052, 2053, 2042,
        2031};

    /** The knapsack searched by branching alone. */
    private static RecordingZolva knapsack() {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("knapsack.lp")));
        for (int p : SEARCH_AIDS) {
            assertEquals(0, z._setIntParam(p, -1), "parameter " + p);
        }
        return z;
    }

    private static double objective(ZolvaI z) {
        double[] obj = new double[1];
        assertEquals(0, z._getObjValue(obj));
        return obj[0];
    }

    private static int code(Runnable call) {
        VexException e = assertThrows(VexException.class, call::run);
        String m = e.getMessage();
        return Integer.parseInt(m.substring(m.lastIndexOf(' ') + 1));
    }

    private static double[] x(ZolvaI z) {
        double[] x = new double[6];
        assertEquals(0, z._getX(0, 5, x));
        return x;
    }

    private static void assertOptimal(ZolvaI z, double value) {
        assertEquals(1, z.getZolvaStatus());
        assertEquals(value, objective(z), 1e-9);
    }

    /** Replaces the search's branches by its own on the same column. */
    static class OwnBranches extends ZlvBranchCallback {
        int calls;
        int firstIncumbentCode;
        List<String> problems = new ArrayList<>();

        void expect(boolean ok, String what) {
            if (!ok) problems.add(what + " at call " + calls);
        }

        @Override
        protected void main() {
            calls++;
            if (calls == 1) {
                firstIncumbentCode = code(() -> getIncumbentValue(0));
                expect(code(() -> getX(new double[0], new int[0])) == 1004, "empty getX");
                getObjCoefs(new double[0], new int[0]);
                double[] c = new double[2];
                getObjCoefs(c, new int[] {5, 0});
                expect(c[0] == 9 && c[1] == 8, "objective coefficients");
                expect(code(() -> getSlack(2)) == 1200, "slack of row 2");
                expect(code(() -> getSlacks(new double[1], new int[] {-1})) == 1200, "slack -1");
                expect(code(() -> getX(new double[1], new int[] {1, 2})) == 1003, "short out");
            }
            expect(getIntBranchType() == '0', "branch type");
            int n = getNbranches();
            int[][] vars = new int[n][];
            double[][] bounds = new double[n][];
            int[][] dirs = new int[n][];
            getBranches(vars, bounds, dirs);
            if (n == 0) return;  // a node the search does not branch on
            expect(n == 2 && vars[0].length == 1, "two branches on one column");
            int j = vars[0][0];
            double xj = getX(j);
            expect(xj > 1e-6 && xj < 1 - 1e-6, "fractional branching column");
            int[] feasible = new int[2];
            getFeasibilities(feasible, new int[] {j, j});
            expect(getFeasibility(j) == 1 && feasible[0] == 1 && feasible[1] == 1, "feasibility");
            double[] lbs = new double[1];
            double[] ubs = new double[1];
            getLBs(lbs, new int[] {j});
            getUBs(ubs, new int[] {j});
            expect(lbs[0] == getLB(j) && ubs[0] == getUB(j) && ubs[0] == 1.0, "bounds");
            expect(getDownPseudoCost(j) >= 0 && getUpPseudoCost(j) >= 0, "pseudo costs");
            for (int b = 0; b < n; b++) {
                // A binary column: 'U' 0 one way, 'L' 1 the other.
                expect(bounds[b][0] == (dirs[b][0] == 1 ? 1.0 : 0.0), "bound of branch " + b);
            }
            double[] list = new double[3];
            getX(list, new int[] {5, 1, 3});
            expect(list[0] == getX(5) && list[1] == getX(1) && list[2] == getX(3), "list order");
            double[] slacks = new double[2];
            getSlacks(slacks, new int[] {1, 0});
            expect(slacks[0] == getSlack(1) && slacks[1] == getSlack(0), "slacks");
            // Bounds off an integer are rounded outwards.
            int down = makeBranch(1, new int[] {j}, new double[] {0.3}, new int[] {-1}, 0.0);
            int up = makeBranch(1, new int[] {j}, new double[] {1e-10}, new int[] {1}, 0.0);
            expect(down != up, "sequence numbers");
        }
    }

    @Test
    void branchCallbackReadsTheNodeAndMakesItsOwnBranches() {
        try (RecordingZolva z = knapsack()) {
            OwnBranches branch = new OwnBranches();
            z.setCallback(10, branch);
            assertEquals(0, z._solve());
            assertTrue(branch.calls > 1);
            assertEquals(List.of(), branch.problems);
            assertEquals(3017, branch.firstIncumbentCode);
            assertOptimal(z, OPTIMUM);
        }
    }

    @Test
    void prunedNodesGetNoChildren() {
        try (RecordingZolva z = knapsack()) {
            int[] calls = new int[1];
            z.setCallback(10, new ZlvBranchCallback() {
                @Override
                protected void main() {
                    calls[0]++;
                    prune();
                }
            });
            assertEquals(0, z._solve());
            assertEquals(1, calls[0]);
        }
    }

    @Test
    void lazyCutsOfJavaShapeTheOptimum() {
        // 1 <= x5 + x6 <= 1.5 (an 'L' and a 'G' cut) and x1 + x4 <= 1 ('L'
        // only) leave the optimum 20 at x2 = x6 = 1.
        try (RecordingZolva z = knapsack()) {
            List<Integer> refused = new ArrayList<>();
            z.setCallback(16, new ZlvCutCallback() {
                @Override
                protected void main() {
                    double[] v = new double[6];
                    getX(v, ALL);
                    if (refused.isEmpty()) {
                        int[] ind = {4, 5};
                        double[] val = {1, 1};
                        refused.add(code(() -> addCut(Double.NaN, 2, ind, val, 1)));
                        refused.add(code(() -> addCut(1, 2, ind, val, Double.NaN)));
                        refused.add(code(() -> addCut(1, 3, ind, val, 2)));
                        refused.add(code(() -> addCut(1, 2, null, val, 2)));
                    }
                    if (v[4] + v[5] < 1 - 1e-6 || v[4] + v[5] > 1.5 + 1e-6) {
                        addCut(1, 2, new int[] {4, 5}, new double[] {1, 1}, 1.5);
                    }
                    if (v[0] + v[3] > 1 + 1e-6) {
                        addCut(-1e20, 2, new int[] {0, 3}, new double[] {1, 1}, 1);
                    }
                }
            });
            assertEquals(0, z._solve());
            assertEquals(List.of(1003, 1003, 1003, 1004), refused);
            assertOptimal(z, 20.0);
            assertArrayEquals(new double[] {0, 1, 0, 0, 0, 1}, x(z), 1e-9);
        }
    }

    @Test
    void heuristicSolutionBecomesTheIncumbent() {
        // The optimum the search would find first is (1,0,0,1,0,1); the
        // heuristic proposes the other one, either given value by value or
        // as the solution of the node LP with every column fixed to it.
        double[] proposal = {0, 1, 1, 1, 0, 0};
        for (boolean byNodeLp : new boolean[] {false, true}) {
            try (RecordingZolva z = knapsack()) {
                List<String> problems = new ArrayList<>();
                double[] firstIncumbent = new double[7];
                int[] calls = new int[2];
                z.setCallback(13, new ZlvHeuristicCallback() {
                    @Override
                    protected void main() {
                        if (calls[0]++ > 0) return;
                        if (getZolvaStatus() != 1) {
                            problems.add("node LP status " + getZolvaStatus());
                        }
                        int[] six = {6};
                        if (code(() -> setSolution(six, new double[] {1}, 0, 1, 0)) != 1200
                                || code(() -> setSolution(ALL, proposal, 1, 6, 21)) != 1003
                                || code(() -> setSolution(ALL, proposal, 0, -1, 21)) != 1003) {
                            problems.add("bad slices accepted");
                        }
                        if (byNodeLp) {
                            double[] five = new double[5];
                            if (code(() -> setBounds(six, proposal, proposal, 1)) != 1200
                                    || code(() -> setBounds(ALL, proposal, five, 6)) != 1003) {
                                problems.add("bad bounds accepted");
                            }
                            setBounds(ALL, proposal, proposal, 6);
                            solve(1);
                            if (getZolvaStatus() != 1) {
                                problems.add("fixed node LP " + getZolvaStatus());
                            }
                            setSolution(null, null, 0, 0, 21.0);
                        } else {
                            setSolution(new int[] {9, 2, 3, 1, 0, 4, 5},
                                    new double[] {-1, 1, 1, 1, 0, 0, 0}, 1, 6, 21.0);
                        }
                    }
                });
                z.setCallback(14, new ZlvIncumbentCallback() {
                    @Override
                    protected void main() {
                        if (calls[1]++ > 0) return;
                        firstIncumbent[6] = getObjValue();
                        double[] v = new double[6];
                        getX(v, ALL);
                        System.arraycopy(v, 0, firstIncumbent, 0, 6);
                        if (code(() -> getX(new double[1], new int[] {6})) != 1200) {
                            problems.add("candidate index 6 accepted");
                        }
                    }
                });
                assertEquals(0, z._solve());
                assertEquals(List.of(), problems);
                assertArrayEquals(new double[] {0, 1, 1, 1, 0, 0, 21}, firstIncumbent, 1e-9);
                assertOptimal(z, OPTIMUM);
                assertArrayEquals(proposal, x(z), 1e-9);
            }
        }
    }

    @Test
    void rejectedIncumbentsLeaveNoSolution() {
        try (RecordingZolva z = knapsack()) {
            int[] calls = new int[1];
            z.setCallback(14, new ZlvIncumbentCallback() {
                @Override
                protected void main() {
                    calls[0]++;
                    reject();
                }
            });
            assertEquals(0, z._solve());
            assertTrue(calls[0] > 0);
            assertEquals(2, z.getZolvaStatus());
        }
    }

    @Test
    void nodeAndSolveCallbacksSteerTheSearch() {
        try (RecordingZolva z = knapsack()) {
            List<String> problems = new ArrayList<>();
            z.setCallback(12, new ZlvNodeCallback() {
                @Override
                protected void main() {
                    int last = getNremainingNodes() - 1;
                    if (getDepth(last) < 1) problems.add("depth");
                    selectNode(last);
                }
            });
            z.setCallback(15, new ZlvSolveCallback() {
                @Override
                protected void main() {
                    if (code(() -> setVectors(new double[] {1}, new int[] {6}, 0, 1, null, null,
                            0, 0)) != 1200) {
                        problems.add("column 6 accepted");
                    }
                    setVectors(null, null, 0, 0, new double[] {0, 0}, new int[] {0, 1}, 0, 2);
                    solve(2);
                    if (getZolvaStatus() == 1) useSolution();
                }
            });
            assertEquals(0, z._solve());
            assertEquals(List.of(), problems);
            assertOptimal(z, OPTIMUM);
        }
    }

    @Test
    void callbackKeepsItsContextAcrossANestedOptimizerAndAloneAnswers() {
        try (RecordingZolva z = knapsack()) {
            List<String> problems = new ArrayList<>();
            int[] lpCalls = new int[1];
            ZlvBranchCallback branch = new ZlvBranchCallback() {
                @Override
                protected void main() { }
            };
            z.setCallback(10, branch);
            z.setCallback(1, new ZlvLPCallback() {
                @Override
                protected void main() {
                    lpCalls[0]++;
                }
            });
            int[] calls = new int[1];
            z.setCallback(13, new ZlvHeuristicCallback() {
                @Override
                protected void main() {
                    if (calls[0]++ > 0) return;
                    double before = getX(0);
                    solve(1);  // the primal simplex calls slot 1 in between
                    if (getX(0) != before || getZolvaStatus() != 1) problems.add("context");
                    // Another callback of the solve is not running: its
                    // arguments are those of a call that has returned.
                    if (code(branch::getNbranches) != 1006) problems.add("idle branch");
                }
            });
            assertEquals(0, z._solve());
            assertEquals(List.of(), problems);
            assertTrue(calls[0] > 0);
            assertOptimal(z, OPTIMUM);
        }
    }

    @Test
    void callbackQueriesOutsideTheirCallbackRaise() {
        ZlvBranchCallback idle = new ZlvBranchCallback() {
            @Override
            protected void main() { }
        };
        assertEquals(1006, code(idle::getNnodes));
        assertEquals(1006, code(() -> idle.getX(0)));
        assertEquals(1006, code(idle::prune));
    }
}

import vexa.zolva.ZolvaI;

/**
 * Builds a small linear program through the binding, solves it and reads the
 * primal values and the duals; then makes one column integer, solves the
 * mixed-integer program and reads its incumbent.
 *
 * <pre>
 *   maximize   3 x + 2 y
 *   subject to   x +   y <= 4
 *                x + 3 y <= 6
 *              0 <= x <= 5,  y >= 0
 * </pre>
 *
 * The LP optimum is x = 4, y = 0 with value 12 and duals (3, 0).  With x <= 2.5 and y integer
 * the relaxation is fractional (y = 7/6) and the MIP optimum is x = 2.5,
 * y = 1 with value 9.5.  The program exits with status 1 when a result
 * differs from these.
 */
public final class SolveLpAndMip {
    private static final double INF = 1e20;
    private static final int OPTIMAL = 1;

    public static void main(String[] args) {
        try (ZolvaI z = new ZolvaI()) {
            check("new columns", z._newColumns(2, new double[] {0, 0}, new double[] {5, INF},
                    new byte[] {'C', 'C'}));
            check("objective", z._setObjective(new double[] {3, 2}));
            z.setSense(-1);
            // Rows by their two sides: -infinity <= row <= rhs.
            check("rows", z._addRows(2, new double[] {-INF, -INF}, new double[] {4, 6},
                    new int[] {0, 2, 4}, new int[] {0, 1, 0, 1}, new double[] {1, 1, 1, 3}));

            check("LP solve", z._solve());
            double[] obj = new double[1];
            double[] x = new double[2];
            double[] pi = new double[2];
            check("LP objective", z._getObjValue(obj));
            check("LP x", z._getX(0, 1, x));
            check("LP duals", z._getPi(0, 1, pi));
            System.out.printf("LP  status %d  objective %.4f  x = (%.4f, %.4f)  pi = (%.4f, %.4f)%n",
                    z.getZolvaStatus(), obj[0], x[0], x[1], pi[0], pi[1]);
            expect(z.getZolvaStatus() == OPTIMAL, "LP status");
            expect(near(obj[0], 12) && near(x[0], 4) && near(x[1], 0), "LP solution");
            expect(near(pi[0], 3) && near(pi[1], 0), "LP duals");

            check("upper bound", z._setUb(0, 2.5));
            check("integer column", z._setType(1, 'I'));
            check("MIP solve", z._solve());
            check("MIP objective", z._getObjValue(obj));
            check("MIP x", z._getX(0, 1, x));
            System.out.printf("MIP status %d  objective %.4f  x = (%.4f, %.4f)  nodes %d%n",
                    z.getZolvaStatus(), obj[0], x[0], x[1], z.getNnodes());
            expect(z.getZolvaStatus() == OPTIMAL, "MIP status");
            expect(near(obj[0], 9.5) && near(x[0], 2.5) && near(x[1], 1), "MIP incumbent");
        }
    }

    private static boolean near(double a, double b) {
        return Math.abs(a - b) <= 1e-6;
    }

    /** A native's status: anything but 0 ends the program. */
    private static void check(String what, int status) {
        if (status != 0) {
            System.err.println(what + ": status " + status);
            System.exit(1);
        }
    }

    private static void expect(boolean holds, String what) {
        if (!holds) {
            System.err.println(what + ": unexpected result");
            System.exit(1);
        }
    }
}

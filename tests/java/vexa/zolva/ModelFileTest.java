package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

class ModelFileTest {
    @Test
    void readingSetsTheIntegerCounter() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            assertEquals(6, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals(0, z._solveRelaxed());
            assertEquals(0, z._readModel(TestHooks.data("lp_minimal.lp")));
            assertEquals(0, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            // A failed read keeps the counter.
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            assertNotEquals(0, z._readModel(TestHooks.tmp("no-such-model.lp")));
            assertEquals(6, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertNotEquals(0, z._readModel(null));
        }
    }

    @Test
    void installedNamesAreWrittenAndThenDeleted() throws Exception {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadUnnamed(z, 2));
            assertEquals(0, z._installNames("cost", new String[] {"left", "right"}, 0, 2, 'C'));
            assertEquals(0, z._installNames(null, new String[] {"one", "two"}, 0, 2, 'R'));
            assertEquals("right", TestHooks.storedName(z, 'C', 1));
            assertEquals("two", TestHooks.storedName(z, 'R', 1));
            String path = TestHooks.tmp("installed.lp");
            assertEquals(0, z._writeModel(path));
            String text = java.nio.file.Files.readString(java.nio.file.Path.of(path));
            for (String name : new String[] {"cost", "left", "right", "one", "two"}) {
                assertTrue(text.contains(name), name + " in " + text);
            }
            assertNull(TestHooks.storedName(z, 'C', 1));
            assertNull(TestHooks.storedName(z, 'R', 0));
        }
    }

    @Test
    void namesPastTheEndOfTheArrayAreNotInstalled() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._newColumns(14, null, null, "CCCCCCCCCCCCCC".getBytes()));
            String[] names = new String[12];
            for (int k = 0; k < 12; ++k) {
                names[k] = "n" + k;
            }
            assertEquals(0, z._installNames(null, names, 10, 5, 'C'));
            assertEquals("n11", TestHooks.storedName(z, 'C', 11));
            assertNotEquals("n12", TestHooks.storedName(z, 'C', 12));
            // A begin past the array's end, or a missing name, installs nothing.
            assertEquals(1200, z._installNames(null, names, 13, 1, 'C'));
            assertEquals(0, z._installNames(null, names, 12, 1, 'C'));
            names[1] = null;
            assertEquals(1004, z._installNames(null, names, 0, 3, 'C'));
            assertNotEquals("n0", TestHooks.storedName(z, 'C', 0));
            assertEquals(0, z._installNames(null, null, 0, 3, 'C'));
        }
    }
}

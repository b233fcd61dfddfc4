package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

class MessagesAndNamesTest {
    @Test
    void eachChannelReachesItsDestination() {
        try (RecordingZolva z = new RecordingZolva()) {
            TestHooks.print(z, TestHooks.RESULTS, "result\n");
            TestHooks.print(z, TestHooks.WARNING, "warning\n");
            TestHooks.print(z, TestHooks.LOG, "log\n");
            TestHooks.print(z, TestHooks.ERROR, "first error\n");
            TestHooks.print(z, TestHooks.ERROR, "second error\n\n");
            assertEquals(List.of("result\n"), z.outs);
            assertEquals(List.of("warning\n"), z.warns);
            // Only the last error is kept, without its final newlines.
            assertEquals("second error", z._getErrorMessage());
        }
    }

    @Test
    void longErrorMessageIsCutAtACharacterBoundary() {
        try (RecordingZolva z = new RecordingZolva()) {
            TestHooks.print(z, TestHooks.ERROR, "a".repeat(900));
            assertEquals("a".repeat(511), z._getErrorMessage());
            // A two-byte character across the 511th byte is dropped whole.
            TestHooks.print(z, TestHooks.ERROR, "a".repeat(510) + "\u00e9tail");
            assertEquals("a".repeat(510), z._getErrorMessage());
        }
    }

    @Test
    void bytesThatAreNotUtf8ReachJavaAsQuestionMarks() {
        // The objective row of the file is named "CO\xe9T" in Latin-1.
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("latin1.mps")));
            String all = String.join("", z.outs);
            assertTrue(all.contains("CO?T"), all);
        }
    }

    @Test
    void libraryErrorsGoToTheBufferOnly() {
        try (RecordingZolva z = new RecordingZolva()) {
            int status = z._setIntParam(1019, 99);
            assertTrue(status > 1000, "status " + status);
            assertTrue(z._getErrorMessage().contains(Integer.toString(status)), z._getErrorMessage());
            assertTrue(z.outs.isEmpty() && z.warns.isEmpty());
        }
    }

    /** Solves the model and writes its basis: the status and the file's text. */
    private static String basisText(RecordingZolva z, String file) throws IOException {
        assertEquals(0, z._solve());
        String path = TestHooks.tmp(file);
        int status = TestHooks.writeBasis(z, path);
        return status + "\n" + Files.readString(Path.of(path), StandardCharsets.UTF_8);
    }

    @Test
    void unnamedRowsAndColumnsAreNamedByJava() throws IOException {
        try (RecordingZolva z = new RecordingZolva()) {
            z.rowNames = i -> "demand" + i;
            z.colNames = j -> "pick" + j;
            assertEquals(0, TestHooks.loadUnnamed(z, 2));
            String text = basisText(z, "named.bas");
            assertTrue(text.startsWith("0\n") && text.contains("pick") && text.contains("demand"),
                    text);
        }
    }

    @Test
    void longJavaNameIsCutTo255Characters() throws IOException {
        try (RecordingZolva z = new RecordingZolva()) {
            z.rowNames = i -> "n".repeat(300);
            z.colNames = j -> "m".repeat(300);
            assertEquals(0, TestHooks.loadUnnamed(z, 1));
            String text = basisText(z, "longname.bas");
            assertTrue(text.contains("m".repeat(255)) || text.contains("n".repeat(255)), text);
            assertFalse(text.contains("m".repeat(256)) || text.contains("n".repeat(256)), text);
        }
    }

    @Test
    void nameJavaCannotGiveFailsTheCallAfterTheLibraryReturns() throws IOException {
        try (RecordingZolva z = new RecordingZolva()) {
            z.rowNames = i -> null;
            z.colNames = j -> null;
            assertEquals(0, TestHooks.loadUnnamed(z, 2));
            String text = basisText(z, "nullname.bas");
            assertTrue(text.startsWith("1001\n") && text.contains("internal_"), text);
        }
    }

    @Test
    void exceptionOfTheNameMethodSurfacesAfterTheCallWithoutFurtherJavaCalls() {
        try (RecordingZolva z = new RecordingZolva()) {
            z.colNames = j -> {
                throw new IllegalStateException("no names today");
            };
            assertEquals(0, TestHooks.loadUnnamed(z, 3));
            assertEquals(0, z._solve());
            IllegalStateException e = assertThrows(IllegalStateException.class,
                    () -> TestHooks.writeBasis(z, TestHooks.tmp("throwname.bas")));
            assertEquals("no names today", e.getMessage());
            assertEquals(1, z.nameCalls);
            // The object is usable again once the exception has reached Java.
            z.colNames = j -> "ok" + j;
            assertEquals(0, TestHooks.writeBasis(z, TestHooks.tmp("throwname.bas")));
        }
    }

    @Test
    void lpFileOfAnUnnamedProblemTakesJavasNamesCutTo255Bytes() throws IOException {
        // 254 bytes, then a two-byte character across the 255th byte: the
        // name is cut before it, never inside it (the writer's own cut at
        // 255 bytes would leave half of it).
        try (RecordingZolva z = new RecordingZolva()) {
            z.colNames = j -> "c" + j + "m".repeat(252) + "\u00e9" + "m".repeat(50);
            z.rowNames = i -> "r" + i + "n".repeat(252) + "\u00e9" + "n".repeat(50);
            assertEquals(0, TestHooks.loadUnnamed(z, 2));
            String path = TestHooks.tmp("longnames.lp");
            assertEquals(0, z._writeModel(path));
            String text = Files.readString(Path.of(path), StandardCharsets.ISO_8859_1);
            for (String name : new String[] {"c0", "c1", "r0", "r1"}) {
                String letter = name.startsWith("c") ? "m" : "n";
                Pattern whole = Pattern.compile(name + letter + "{252}[^" + letter + "]");
                assertTrue(whole.matcher(text).find(), name + " in " + text);
            }
            assertFalse(text.contains("m".repeat(253)) || text.contains("n".repeat(253)), text);
            assertFalse(text.chars().anyMatch(c -> c >= 0x80), text);
        }
    }

    @Test
    void exceptionOfTheNameMethodSurfacesFromTheModelWriter() throws IOException {
        try (RecordingZolva z = new RecordingZolva()) {
            int[] calls = {0};
            z.colNames = j -> {
                calls[0]++;
                throw new IllegalStateException("no names today");
            };
            assertEquals(0, TestHooks.loadUnnamed(z, 2));
            String path = TestHooks.tmp("throwname.lp");
            IllegalStateException e = assertThrows(IllegalStateException.class,
                    () -> z._writeModel(path));
            assertEquals("no names today", e.getMessage());
            assertEquals(1, calls[0]);
            z.colNames = j -> "ok" + j;
            assertEquals(0, z._writeModel(path));
            String text = Files.readString(Path.of(path), StandardCharsets.UTF_8);
            assertTrue(text.contains("ok0") && text.contains("ok1"), text);
        }
    }
}

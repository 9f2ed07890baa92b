Option Explicit
Dim i, s, a(3)
s = ""
For i = 0 To 3 Step 1
  a(i) = i * 2
  s = s & CStr(a(i)) & ","
Next
Select Case Len(s)
  Case 8: s = UCase(s)
  Case Else: s = Left(s, 2)
End Select
Do While i > 0
  i = i - 1
Loop
On Error Resume Next
Err.Raise 5
If Err.Number <> 0 Then MsgBox "error " & Err.Number
